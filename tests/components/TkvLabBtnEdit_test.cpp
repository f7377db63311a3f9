/*
 * Checks TkvLabBtnEdit, an edit with an embedded right button and a bound label, together with the
 * button glyph set. The fixture places the edit on a shown, active window so focus and clicks
 * behave as on screen. It counts calls to the right-button handler and records whether the edit
 * held the focus at each one. The tests cover the button's geometry and the text margin that keeps
 * text clear of it, label placement on each side, enabling, press handling, and which glyph the
 * button shows for each style.
 */
#include "components/KvButtonGlyphs.h"
#include "components/TkvBoundLabel.h"
#include "components/TkvLabBtnEdit.h"
#include "components/TkvRightButton.h"
#include "tests/support/WidgetTestApp.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// One of the dialogs' path fields: 356 x 19 at (85, 82) on a shown window.
class TkvLabBtnEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(460, 260);
        m_edit = new TkvLabBtnEdit(&m_window);
        m_edit->setGeometry(85, 82, 356, 19);
        m_window.show();
        // The window is made active so a press can move the focus into the edit and hasFocus can
        // report it.
        QApplication::setActiveWindow(&m_window);
        m_edit->SetOnRightButtonClick([this](TkvLabBtnEdit *sender) {
            EXPECT_EQ(sender, m_edit);
            ++m_clicks;
            m_focusedAtClick = m_edit->hasFocus();
        });
    }

    void press(Qt::MouseButton button)
    {
        // The press goes straight to the button widget at its local (5, 5), so no hit testing on
        // the window is involved.
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), m_edit->Button()->mapToGlobal(QPointF(5, 5)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(m_edit->Button(), &event);
    }

    QWidget m_window;
    TkvLabBtnEdit *m_edit = nullptr;
    int m_clicks = 0;
    bool m_focusedAtClick = false;
};

TEST_F(TkvLabBtnEditTest, ButtonSitsInsideTheRightEndAndTextStopsBeforeIt)
{
    // 356 - 335 = 21, so the 17-pixel button leaves 4 pixels on its right; the right margin of 19
    // is its width plus 2.
    EXPECT_EQ(m_edit->Button()->geometry(), QRect(335, 0, 17, 16));
    EXPECT_EQ(m_edit->textMargins().right(), 19);
    m_edit->SetCtl3D(false);
    // Without Ctl3D the button moves 3 pixels right and 1 down.
    EXPECT_EQ(m_edit->Button()->geometry(), QRect(338, 1, 17, 16));
}

TEST_F(TkvLabBtnEditTest, HidingTheButtonFreesItsSpaceAndShowingRestoresIt)
{
    m_edit->RightButton().SetVisible(false);
    EXPECT_EQ(m_edit->Button()->width(), 0);
    // Hidden, only the 2-pixel margin remains.
    EXPECT_EQ(m_edit->textMargins().right(), 2);
    // A resize while hidden must not make the hidden width the remembered one.
    m_edit->resize(300, 19);
    m_edit->RightButton().SetVisible(true);
    // 279 = 300 - 21, the same offset from the right edge as at width 356.
    EXPECT_EQ(m_edit->Button()->geometry(), QRect(279, 0, 17, 16));
    EXPECT_EQ(m_edit->textMargins().right(), 19);
}

TEST_F(TkvLabBtnEditTest, LabelIsPlacedBesideTheEdit)
{
    TkvBoundLabel *label = m_edit->EditLabel();
    ASSERT_NE(label, nullptr);
    // The label is a sibling of the edit, parented to the window, so it can sit outside the edit's
    // rectangle.
    EXPECT_EQ(label->parentWidget(), &m_window);
    label->SetAutoSize(false);
    label->resize(6, 13);
    struct Case
    {
        TLabelPosition position;
        QPoint at;
    };
    // With the 6 x 13 label and a spacing of 3: left x = 85 - 6 - 3 = 76, right x = 85 + 356 + 3 =
    // 444, above y = 82 - 13 - 3 = 66, below y = 82 + 19 + 3 = 104; left and right are centred at
    // y = 82 + (19 - 13) / 2 = 85.
    for (const Case &c : {Case{lpLeft, {76, 85}}, Case{lpRight, {444, 85}}, Case{lpAbove, {85, 66}},
                          Case{lpBelow, {85, 104}}}) {
        m_edit->SetLabelPosition(c.position);
        EXPECT_EQ(label->pos(), c.at) << c.position;
    }
    m_edit->SetLabelSpacing(10);
    // Below with spacing 10: 82 + 19 + 10 = 111; after the edit moves to (10, 10) the label
    // follows to 10 + 19 + 10 = 39.
    EXPECT_EQ(label->pos(), QPoint(85, 111));
    m_edit->move(10, 10);
    EXPECT_EQ(label->pos(), QPoint(10, 39));

    m_edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(m_edit->Button()->isEnabled());
}

TEST_F(TkvLabBtnEditTest, LeftPressFiresWithTheFocusInTheEdit)
{
    press(Qt::LeftButton);
    EXPECT_EQ(m_clicks, 1);
    EXPECT_TRUE(m_focusedAtClick);
    press(Qt::LeftButton); // while the edit holds the focus
    EXPECT_EQ(m_clicks, 2);
    EXPECT_TRUE(m_edit->hasFocus());
    // The button is not left in its pressed state after the handler runs.
    EXPECT_FALSE(m_edit->Button()->isDown());

    press(Qt::RightButton);
    EXPECT_EQ(m_clicks, 2);
    // With the tab stop off, a left press no longer fires the handler.
    m_edit->SetTabStop(false);
    press(Qt::LeftButton);
    EXPECT_EQ(m_clicks, 2);
}

TEST_F(TkvLabBtnEditTest, CustomGlyphsOnlyInTheCustomStyle)
{
    TkvRightButton &button = m_edit->RightButton();
    const QImage ellipsis = KvButtonGlyphs::LoadButtonGlyph(0).toImage();
    EXPECT_EQ(button.Glyph().toImage(), ellipsis);
    QPixmap red(20, 10);
    red.fill(Qt::red);
    // Outside bsCustom a set glyph is ignored and the style's own glyph stays.
    button.SetGlyph(red);
    EXPECT_EQ(button.Glyph().toImage(), ellipsis);

    button.SetStyle(bsFolder);
    EXPECT_EQ(button.Glyph().toImage(), KvButtonGlyphs::LoadButtonGlyph(5).toImage());
    button.SetStyle(bsCustom);
    // bsCustom starts with no glyph until one is set.
    EXPECT_TRUE(button.Glyph().isNull());
    button.SetGlyph(red);
    EXPECT_EQ(button.Glyph().toImage(), red.toImage());
    EXPECT_FALSE(m_edit->Button()->icon().isNull());
}

TEST(KvButtonGlyphsTest, SevenDistinctGlyphsWithADisabledHalf)
{
    QList<QImage> seen;
    // Every glyph is 20 x 10 with two 10 x 10 halves that must differ, and no two glyphs may be
    // equal.
    for (int n = 0; n < KvButtonGlyphs::Count; ++n) {
        const QImage glyph = KvButtonGlyphs::LoadButtonGlyph(n).toImage();
        ASSERT_EQ(glyph.size(), QSize(20, 10)) << n;
        EXPECT_NE(glyph.copy(0, 0, 10, 10), glyph.copy(10, 0, 10, 10)) << n;
        EXPECT_FALSE(seen.contains(glyph)) << n;
        seen << glyph;
    }
    // Index 7 gives a null pixmap instead of failing.
    EXPECT_TRUE(KvButtonGlyphs::LoadButtonGlyph(7).isNull());
}

} // namespace
