/*
 * Builds the settings panel in fixed-size sections, each bound both ways to the AppSettings held
 * by AppContext. Every edit is written into the settings as it happens. The settings' changed
 * signal calls Refresh, which copies the values back and sets only text that differs, so an edit's
 * echo neither moves the cursor nor repeats. The colour section works differently: the swatch
 * holds a colour locally, picking an entry loads that entry's stored colour, and the chooser
 * changes only the swatch. Only Save writes the swatch under the chosen entry.
 */
#include "app/windows/SettingsPanel.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/windows/CodePane.h"
#include "app/windows/PanelControls.h"
#include "components/TColor.h"
#include "components/TkvLabeledEdit.h"
#include "platform/EConvertError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One check box: its object name, its caption and its top-left corner; its size comes from
// adjustSize.
struct CheckRow
{
    const char *name;
    const char16_t *caption;
    QPoint at;
};

// By Tag.
const CheckRow kChecks[] = {
    {"Ck_SaveOutputPath", u"保存输出路径", {8, 108}},
    {"Ck_SaveBplPath", u"保存BPL输出路径", {8, 128}},
    {"Ck_SaveDCPPath", u"保存DCP输出路径", {8, 148}},
    {"Ck_SaveDCUPath", u"保存DCU输出路径", {8, 168}},
    {"Ck_AddScopeNames", u"XE2以上版本自动增加范围名称", {160, 108}},
    {"Ck_Delete_Temporary_Files", u"删除临时文件", {160, 128}},
    {"ck_SearchPathAll", u"安装组件插入所有平台搜索路径", {160, 148}},
};

// By the colour list's index.
const char16_t *const kColourEntries[] = {u"DCC命令参数显示,色彩",   u"DCC输出信息默认,色彩",
                                          u"DCC输出信息警告,色彩",   u"DCC输出信息错误,色彩",
                                          u"DCC输出信息致命错误,色彩", u"DCC输出信息完成,色彩"};

} // namespace

SettingsPanel::SettingsPanel(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Panel_Settings"));
    // 338 high, and one row more for the editor command.
    setFixedSize(368, 392);
    BuildSearchPaths();
    BuildCheckBoxes();
    BuildOptions();
    BuildColours();
    BuildEditorCommand();
    // A change made anywhere to the settings triggers Refresh; the first Refresh runs once every
    // section exists and fills the controls from the stored values.
    connect(&m_ctx.Settings(), &AppSettings::changed, this, &SettingsPanel::Refresh);
    Refresh();
}

void SettingsPanel::BuildSearchPaths()
{
    Gb_DefaultSearchPath = PanelControls::Placed<QGroupBox>(this, "Gb_DefaultSearchPath", QRect(0, 0, 368, 102),
                                                            QStringLiteral(u"默认搜索路径"));
    const char *names[] = {"Edit_DefaultSearchPath32", "Edit_DefaultSearchPath64", "Edit_DefaultSearchPathOsx"};
    const char *captions[] = {"Win32: ", "Win64: ", "Osx: "};
    // The platform index p runs from 0 to 2 and is passed unchanged to SetDefaultSearchPath and
    // DefaultSearchPath; the fields sit 25 pixels apart, at y 20, 45 and 70.
    for (int p = 0; p < 3; ++p) {
        auto *edit = new TkvLabeledEdit(Gb_DefaultSearchPath);
        edit->setObjectName(QLatin1String(names[p]));
        edit->setGeometry(48, 20 + p * 25, 316, 21);
        edit->EditLabel()->SetCaption(QLatin1String(captions[p]));
        // textChanged also fires for Refresh's setText and writes the same value back; because
        // Refresh sets only differing text, that echo goes no further.
        connect(edit, &QLineEdit::textChanged, this, [this, p](const QString &text) {
            m_ctx.Settings().SetDefaultSearchPath(p, text);
        });
        Edit_DefaultSearchPath[p] = edit;
    }
    RzLine = PanelControls::Placed<QFrame>(Gb_DefaultSearchPath, "RzLine", QRect(6, 95, 356, 2));
    RzLine->setFrameShape(QFrame::HLine);
    RzLine->setFrameShadow(QFrame::Sunken);
}

void SettingsPanel::BuildCheckBoxes()
{
    // The tag is at once the index into kChecks and into CheckBoxes and the AppSettings::Flag
    // value, so these three orders must match.
    for (int tag = 0; tag < AppSettings::FlagCount; ++tag) {
        const CheckRow &row = kChecks[tag];
        auto *box = new QCheckBox(QString::fromUtf16(row.caption), this);
        box->setObjectName(QLatin1String(row.name));
        box->move(row.at);
        box->adjustSize();
        // clicked fires on user clicks but not on setChecked, so Refresh ticking the boxes writes
        // nothing back.
        connect(box, &QCheckBox::clicked, this, [this, tag](bool checked) { CheckBoxEvent(tag, checked); });
        CheckBoxes[tag] = box;
    }
}

void SettingsPanel::BuildOptions()
{
    Gb_Dccoptions =
        PanelControls::Placed<QGroupBox>(this, "Gb_Dccoptions", QRect(0, 192, 368, 84), QStringLiteral(u"默认DCC命令参数"));
    DefaultDCCOptions = new CodePane(QStringLiteral("DefaultDCCOptions"), Gb_Dccoptions);
    DefaultDCCOptions->setGeometry(6, 18, 356, 60);
    connect(DefaultDCCOptions, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = DefaultDCCOptions->toPlainText();
        // One option per line; an empty pane gives an empty list rather than the single empty
        // string that split would return.
        m_ctx.Settings().SetDefaultDccOptions(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
    });
}

void SettingsPanel::BuildColours()
{
    Gb_OutColor = PanelControls::Placed<QGroupBox>(this, "Gb_OutColor", QRect(0, 280, 368, 58), QStringLiteral(u"配色"));
    Panel_OutColor = PanelControls::Placed<QFrame>(Gb_OutColor, "Panel_OutColor", QRect(8, 20, 30, 30));
    Panel_OutColor->setFrameShape(QFrame::Box);
    Panel_OutColor->setAutoFillBackground(true);
    Btn_SelectColor = PanelControls::Button(Gb_OutColor, "Btn_SelectColor", QStringLiteral(u"选色"), QRect(46, 24, 50, 22));
    Cb_OutColor = PanelControls::Placed<QComboBox>(Gb_OutColor, "Cb_OutColor", QRect(102, 24, 198, 22));
    for (const char16_t *entry : kColourEntries)
        Cb_OutColor->addItem(QString::fromUtf16(entry));
    // No entry is selected at the start, so Save refuses until the user picks one.
    Cb_OutColor->setCurrentIndex(-1);
    Btn_SaveOutColor = PanelControls::Button(Gb_OutColor, "Btn_SaveOutColor", QStringLiteral(u"保存"), QRect(306, 24, 54, 22));
    // activated fires only on a choice by the user, not on setCurrentIndex.
    connect(Cb_OutColor, &QComboBox::activated, this, &SettingsPanel::Cb_OutColorChange);
    connect(Btn_SelectColor, &QPushButton::clicked, this, &SettingsPanel::Btn_SelectColorClick);
    connect(Btn_SaveOutColor, &QPushButton::clicked, this, &SettingsPanel::Btn_SaveOutColorClick);
    SetSwatch(0);
}

void SettingsPanel::BuildEditorCommand()
{
    Gb_EditorCommand = PanelControls::Placed<QGroupBox>(this, "Gb_EditorCommand", QRect(0, 342, 368, 50),
                                                        QStringLiteral(u"编辑器命令 (问题列表)"));
    Edit_EditorCommand = PanelControls::Placed<QLineEdit>(Gb_EditorCommand, "Edit_EditorCommand", QRect(8, 20, 352, 22));
    Edit_EditorCommand->setPlaceholderText(QStringLiteral(u"空: 系统默认程序.  例: kate --line {line} {file}"));
    Edit_EditorCommand->setToolTip(
        QStringLiteral("The program that opens a file of the problems list, with its arguments: {file} is the file, "
                       "{line} its line. It is started directly, never through a shell. Empty: the desktop's "
                       "default application."));
    connect(Edit_EditorCommand, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_ctx.Settings().SetEditorCommand(text); });
}

void SettingsPanel::Refresh()
{
    const AppSettings &settings = m_ctx.Settings();
    for (int p = 0; p < 3; ++p) {
        if (Edit_DefaultSearchPath[p]->text() != settings.DefaultSearchPath(p))
            Edit_DefaultSearchPath[p]->setText(settings.DefaultSearchPath(p));
    }
    for (int tag = 0; tag < AppSettings::FlagCount; ++tag)
        CheckBoxes[tag]->setChecked(settings.FlagChecked(static_cast<AppSettings::Flag>(tag)));
    // Joining with newlines undoes the split in BuildOptions; for example {"-B", "-Q"} becomes the
    // two lines "-B" and "-Q".
    const QString lines = settings.DefaultDccOptions().join(QLatin1Char('\n'));
    if (DefaultDCCOptions->toPlainText() != lines)
        DefaultDCCOptions->setPlainText(lines);
    // The options pane takes its text colour from DccOptionsColour on every refresh.
    DefaultDCCOptions->SetTextColor(TColor::toQColor(settings.DccOptionsColour()));
    if (Edit_EditorCommand->text() != settings.EditorCommand())
        Edit_EditorCommand->setText(settings.EditorCommand());
}

void SettingsPanel::CheckBoxEvent(int Tag, bool Checked)
{
    m_ctx.Settings().SetFlag(static_cast<AppSettings::Flag>(Tag), Checked);
}

void SettingsPanel::ResetSwatch()
{
    SetSwatch(0);
}

void SettingsPanel::SetSwatch(int colour)
{
    m_swatch = colour;
    // Only the Window role is changed on a copy of the frame's palette; the autoFillBackground set
    // in BuildColours makes the frame paint it.
    QPalette swatch = Panel_OutColor->palette();
    swatch.setColor(QPalette::Window, TColor::toQColor(colour));
    Panel_OutColor->setPalette(swatch);
}

// The swatch shows the colour the entry stands for now: the stored one, or the
// default the log uses while none is stored.
void SettingsPanel::Cb_OutColorChange()
{
    // The swatch is reset first, so a read that throws, or a stored value of 0 or less, leaves 0
    // instead of the previous entry's colour.
    SetSwatch(0);
    const int entry = Cb_OutColor->currentIndex();
    if (entry < 0)
        return;
    try {
        // The combo's index is cast to AppSettings::Colour, so the order of kColourEntries must
        // follow that enum.
        const int colour = m_ctx.Settings().ReadColour(static_cast<AppSettings::Colour>(entry));
        if (colour > 0)
            SetSwatch(colour);
    } catch (const EConvertError &e) {
        m_ctx.SoundMessageDlg(e.Message(), mtError, mbOKOnly);
    }
}

void SettingsPanel::Btn_SelectColorClick()
{
    // The chooser starts from the current swatch; an empty result (no choice) leaves the swatch as
    // it is.
    if (const std::optional<int> chosen = m_ctx.Prompts().ChooseColor(m_swatch))
        SetSwatch(*chosen);
}

void SettingsPanel::Btn_SaveOutColorClick()
{
    m_ctx.PlaySound(0);
    const int entry = Cb_OutColor->currentIndex();
    if (entry < 0) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"未选中需要保存的配色方案."), mtError, mbOKOnly);
        return;
    }
    // The swatch is written as it stands, whether it was chosen, loaded or still 0.
    m_ctx.Settings().WriteColour(static_cast<AppSettings::Colour>(entry), m_swatch);
}
