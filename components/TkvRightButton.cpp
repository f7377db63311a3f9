/*
 * Drives a tool button's icon, visibility, hint and enabled state from style and glyph settings. A
 * style maps to a built-in glyph number that KvButtonGlyphs loads, and ShowGlyph splits the glyph
 * into normal and disabled icon pictures.
 */
#include "components/TkvRightButton.h"

#include "components/KvButtonGlyphs.h"
#include "components/TkvLabBtnEdit.h"

#include <QIcon>
#include <QToolButton>

TkvRightButton::TkvRightButton(QToolButton *ABtn, TkvLabBtnEdit *AMain)
    : FGlyph(KvButtonGlyphs::LoadButtonGlyph(0)), LpButton(ABtn), LpMain(AMain)
{
    ShowGlyph();
}

int TkvRightButton::GlyphOfStyle(TkvButtonStyle style)
{
    switch (style) {
    case bsDefault: return 0;
    case bsRemove: return 1;
    case bsDropDown: return 3;
    case bsAccept: return 2;
    case bsOpen: return 6;
    case bsFolder: return 5;
    case bsSearch: return 4;
    case bsCustom: break;
    }
    return -1;
}

void TkvRightButton::SetStyle(TkvButtonStyle style)
{
    // Returning on the same style keeps a custom glyph when bsCustom is set again; switching to
    // bsCustom clears the glyph, leaving an empty icon until SetGlyph.
    if (style == FStyle)
        return;
    FStyle = style;
    FGlyph = style == bsCustom ? QPixmap() : KvButtonGlyphs::LoadButtonGlyph(GlyphOfStyle(style));
    ShowGlyph();
}

void TkvRightButton::SetGlyph(const QPixmap &glyph)
{
    if (FStyle != bsCustom)
        return;
    FGlyph = glyph;
    ShowGlyph();
}

// The glyph holds the normal picture on its left half and the disabled one on
// its right half.
void TkvRightButton::ShowGlyph()
{
    QIcon icon;
    if (!FGlyph.isNull()) {
        // Example: a 33 × 16 glyph gives a 16 × 16 normal half, a 17 × 16 disabled part and a 16 ×
        // 16 icon size.
        const int half = FGlyph.width() / 2;
        icon.addPixmap(FGlyph.copy(0, 0, half, FGlyph.height()), QIcon::Normal);
        icon.addPixmap(FGlyph.copy(half, 0, FGlyph.width() - half, FGlyph.height()), QIcon::Disabled);
        LpButton->setIconSize(QSize(half, FGlyph.height()));
    }
    LpButton->setIcon(icon);
}

bool TkvRightButton::Visible() const { return !LpButton->isHidden(); }

void TkvRightButton::SetVisible(bool visible)
{
    LpButton->setVisible(visible);
    // The owning edit recomputes its button area after the button shows or hides.
    LpMain->UpdateButtonBounds();
}

QString TkvRightButton::Hint() const { return LpButton->toolTip(); }
void TkvRightButton::SetHint(const QString &hint) { LpButton->setToolTip(hint); }
bool TkvRightButton::Enabled() const { return LpButton->isEnabled(); }
void TkvRightButton::SetEnabled(bool enabled) { LpButton->setEnabled(enabled); }
