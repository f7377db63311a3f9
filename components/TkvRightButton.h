#pragma once

#include <QPixmap>
#include <QString>

class QToolButton;
class TkvLabBtnEdit;

enum TkvButtonStyle { bsDefault, bsRemove, bsDropDown, bsAccept, bsOpen, bsFolder, bsSearch, bsCustom };

// The settings of a labelled edit's right button: its glyph (a built-in one by
// Style, or any picture while Style is bsCustom), visibility, hint and enabled state.
class TkvRightButton
{
public:
    TkvRightButton(QToolButton *ABtn, TkvLabBtnEdit *AMain);

    const QPixmap &Glyph() const { return FGlyph; }
    // Taken only while Style is bsCustom.
    void SetGlyph(const QPixmap &glyph);
    bool Visible() const;
    void SetVisible(bool visible);
    QString Hint() const;
    void SetHint(const QString &hint);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    TkvButtonStyle Style() const { return FStyle; }
    void SetStyle(TkvButtonStyle style);

    // The built-in glyph number of a style, -1 for bsCustom.
    static int GlyphOfStyle(TkvButtonStyle style);

private:
    void ShowGlyph();

    QPixmap FGlyph;
    QToolButton *LpButton;
    TkvLabBtnEdit *LpMain;
    TkvButtonStyle FStyle = bsDefault;
};
