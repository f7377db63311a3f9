#pragma once

#include <QWidget>

#include <array>

class AppContext;
class CodePane;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TkvLabeledEdit;

// The management dialog's settings panel: the default search paths, the seven
// check boxes (each writes its key into ConfigIni the moment it changes), the
// default compiler options and the colour chooser of the log's colours. The
// state it shows is AppContext::Settings().
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    SettingsPanel(AppContext &ctx, QWidget *parent);

    // The swatch starts black each time the panel is shown.
    void ResetSwatch();
    int SwatchColour() const { return m_swatch; }

    QGroupBox *Gb_DefaultSearchPath;
    std::array<TkvLabeledEdit *, 3> Edit_DefaultSearchPath{};
    QFrame *RzLine;
    // By Tag: Ck_SaveOutputPath, Ck_SaveBplPath, Ck_SaveDCPPath, Ck_SaveDCUPath,
    // Ck_AddScopeNames, Ck_Delete_Temporary_Files, ck_SearchPathAll.
    std::array<QCheckBox *, 7> CheckBoxes{};
    QGroupBox *Gb_Dccoptions;
    CodePane *DefaultDCCOptions;
    QGroupBox *Gb_OutColor;
    QFrame *Panel_OutColor;
    QPushButton *Btn_SelectColor;
    QComboBox *Cb_OutColor;
    QPushButton *Btn_SaveOutColor;
    // The editor command of the problems list (below the colours).
    QGroupBox *Gb_EditorCommand;
    QLineEdit *Edit_EditorCommand;

private:
    void BuildSearchPaths();
    void BuildCheckBoxes();
    void BuildOptions();
    void BuildColours();
    void BuildEditorCommand();
    void Refresh();
    void CheckBoxEvent(int Tag, bool Checked);
    void Cb_OutColorChange();
    void Btn_SelectColorClick();
    void Btn_SaveOutColorClick();
    void SetSwatch(int colour);

    AppContext &m_ctx;
    int m_swatch = 0;
};
