/*
 * Tests TkvTipDialog, a frameless popup tip, and TipGradient, which paints its background. The
 * fixture builds a tip on fake wave-out devices with a recording link opener, and counts OnShow
 * and OnClose calls, checking that each names the tip as sender. The tip window does not exist
 * until the first Show and is reused by later ones. Tests reach its labels by object name through
 * TipForm. Static helpers such as PlaceWindow, RoundRegion, MulDiv, Render and Blend are checked
 * directly with worked numbers. Other tests drive the shown window through settings, clicks, mouse
 * and enter/leave events, and rendered snapshots.
 */
#include "ComponentTestSupport.h"

#include "components/ProgramArtwork.h"
#include "components/TColor.h"
#include "components/TipGradient.h"
#include "components/TkvTipDialog.h"

#include "tests/sound/TkvWaveTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace componenttest;

namespace {

::testing::Environment *const appEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// The primary screen's available geometry, against which the shown tip's placement is compared.
QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class TkvTipDialogTest : public ::testing::Test
{
protected:
    // Handlers are set in the constructor, so every test that derives from this fixture,
    // parameterised ones included, counts shows and closes.
    TkvTipDialogTest()
    {
        tip.SetLinkOpener(&opener);
        tip.SetOnShow([this](QObject *sender) {
            EXPECT_EQ(&tip, sender);
            ++shows;
        });
        tip.SetOnClose([this](QObject *sender) {
            EXPECT_EQ(&tip, sender);
            ++closes;
        });
    }
    // Null until the first Show creates the window.
    QWidget *form() const { return tip.TipForm(); }
    // Finds a label by object name; it cannot be used before Show, because form() is null until
    // then.
    QLabel *child(const char *name) const { return form()->findChild<QLabel *>(QLatin1String(name)); }

    // The main window's settings of its tip popup.
    void mainWindowSettings()
    {
        tip.SetTitle(QStringLiteral("Zemblar"));
        tip.SetGradientColorStyle(gcsVertical);
        tip.SetGradientColorStrat(TColor::toQColor(0x292929));
        tip.SetGradientColorStop(TColor::toQColor(0x4A4A4A));
        tip.SetTitleFontColor(Qt::white);
        tip.SetTextFontColor(Qt::white);
        tip.SetBorderColor(Qt::white);
        tip.SetAlphaBlendValue(255);
        tip.SetPosition(PoRightBottom);
        tip.SetShowImage(true);
        tip.SetPicture(ProgramArtwork::TipPicture());
        // The text has CR LF line ends; the label is expected to show them as plain LF.
        tip.SetText(QStringLiteral("您已安装的Delphi 版本.\r\nDelphi 7\r\nDelphi XE2\r\n"));
    }

    // Buffers still queued when the tip closes finish at once, as a real device's would.
    wavetest::FakeDevices devices{{}, {}, [](FakeWaveOutDevice &device) { device.finishQueuedWhenCloseRefused = true; }};
    // Records URLs instead of opening them, so link tests can count and compare opens.
    RecordingLinkOpener opener;
    // Declared after devices and opener, so both are already built when the tip's constructor and
    // SetLinkOpener use them.
    TkvTipDialog tip{nullptr, devices.factory()};
    int shows = 0;
    int closes = 0;
};

TEST_F(TkvTipDialogTest, TheMainWindowsTipSitsSevenPixelsInsideTheWorkAreasBottomRight)
{
    mainWindowSettings();
    EXPECT_EQ(nullptr, form());
    tip.Show();

    ASSERT_NE(nullptr, form());
    EXPECT_TRUE(form()->isVisible());
    EXPECT_TRUE(tip.IsOpen());
    EXPECT_EQ(1, shows);
    EXPECT_EQ(QSize(258, 98), form()->size());
    // With the 258 by 98 size, the window's right and bottom edges sit 7 pixels inside the work
    // area's right and bottom.
    EXPECT_EQ(workArea().right() - 7, form()->geometry().right());
    EXPECT_EQ(workArea().bottom() - 7, form()->geometry().bottom());
    // Under the default border style the window is masked to RoundRegion, as with bsNone.
    EXPECT_EQ(TkvTipDialog::RoundRegion(QSize(258, 98)), form()->mask());
    EXPECT_DOUBLE_EQ(1.0, form()->windowOpacity());
    EXPECT_TRUE(form()->windowFlags() & Qt::Tool);
    EXPECT_TRUE(form()->windowFlags() & Qt::FramelessWindowHint);

    // With the picture shown, the text starts at x 78, to the right of the 38-pixel image at x 16.
    EXPECT_EQ(QRect(78, 24, 170, 66), child("FLabText")->geometry());
    EXPECT_EQ(QStringLiteral("您已安装的Delphi 版本.\nDelphi 7\nDelphi XE2\n"), child("FLabText")->text());
    EXPECT_EQ(QPoint(5, 5), child("FLabTitle")->pos());
    EXPECT_TRUE(child("FLabTitle")->font().bold());
    EXPECT_EQ(QStringLiteral("Zemblar"), child("FLabTitle")->text());
    EXPECT_EQ(QRect(16, 38, 38, 38), child("Image")->geometry());
    EXPECT_TRUE(child("Image")->isVisible());
    EXPECT_EQ(QRect(236, 5, 16, 16), child("FImgClose")->geometry());

    // The vertical gradient from the top band to the bottom one, inside the one-pixel edge.
    const QImage shot = render(form());
    // Row 1 is just inside the one-pixel edge and holds the start colour. Row 96 is the last
    // inside row and holds the stop colour.
    EXPECT_EQ(TColor::toQColor(0x292929).rgb(), shot.pixel(40, 1));
    EXPECT_EQ(TColor::toQColor(0x4A4A4A).rgb(), shot.pixel(40, 96));
}

// The region is the window inset by 4 on each side and by 2 at the top and 4 at the bottom: 258 -
// 8 = 250 wide, 98 - 6 = 92 high. Only the four corner pixels are cut, and their neighbours stay.
TEST_F(TkvTipDialogTest, RoundRegionCutsTheCornerPixelsOfTheInsetRectangle)
{
    const QRegion region = TkvTipDialog::RoundRegion(QSize(258, 98));
    EXPECT_EQ(QRect(4, 2, 250, 92), region.boundingRect());
    for (QPoint corner : {QPoint(4, 2), QPoint(253, 2), QPoint(4, 93), QPoint(253, 93)})
        EXPECT_FALSE(region.contains(corner)) << corner.x() << "," << corner.y();
    for (QPoint inside : {QPoint(5, 2), QPoint(4, 3), QPoint(252, 93), QPoint(129, 48)})
        EXPECT_TRUE(region.contains(inside)) << inside.x() << "," << inside.y();
}

// One position, with the top-left point PlaceWindow should return for the fixed area and size.
struct PlaceCase
{
    const char *name;
    TkvPosition position;
    QPoint expected;
};

class PlaceWindow : public ::testing::TestWithParam<PlaceCase>
{
};

// A work area that does not start at the screen's corner (a panel at the top
// and one at the left): the margin is kept from its own edges.
TEST_P(PlaceWindow, KeepsSevenPixelsFromTheWorkAreasEdges)
{
    // Every expected point adds the area's origin. RightBottom gives x = 64 + 1856 - 258 - 7 =
    // 1655 and y = 28 + 1052 - 98 - 7 = 975. Centre gives 64 + 799 and 28 + 477. PoCustom returns
    // the given point unchanged, even though x = -5 lies outside the area.
    const QRect area(64, 28, 1856, 1052);
    EXPECT_EQ(GetParam().expected, TkvTipDialog::PlaceWindow(GetParam().position, area, QSize(258, 98), QPoint(-5, 900)));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceWindow,
                         ::testing::Values(PlaceCase{"RightBottom", PoRightBottom, {64 + 1856 - 258 - 7, 28 + 1052 - 98 - 7}},
                                           PlaceCase{"RightTop", PoRightTop, {64 + 1856 - 258 - 7, 28 + 7}},
                                           PlaceCase{"LeftTop", PoLeftTop, {64 + 7, 28 + 7}},
                                           PlaceCase{"LeftBottom", PoLeftBottom, {64 + 7, 28 + 1052 - 98 - 7}},
                                           PlaceCase{"Centre", PoDesktopCenter, {64 + (1856 - 258) / 2, 28 + (1052 - 98) / 2}},
                                           PlaceCase{"Custom", PoCustom, {-5, 900}}),
                         [](const ::testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

// Each Show places the window by PlaceWindow for the current position, with WindowLeft and
// WindowTop as the custom point.
TEST_F(TkvTipDialogTest, EachPositionPlacesTheShownWindow)
{
    tip.SetWindowLeft(123);
    tip.SetWindowTop(45);
    for (TkvPosition position : {PoDesktopCenter, PoRightTop, PoRightBottom, PoLeftTop, PoLeftBottom, PoCustom}) {
        tip.SetPosition(position);
        tip.Show();
        EXPECT_EQ(TkvTipDialog::PlaceWindow(position, workArea(), QSize(258, 98), QPoint(123, 45)), form()->pos())
            << position;
    }
    tip.SetWindowLeft(300); // moves the shown window at once, whatever Position is
    tip.SetWindowTop(200);
    EXPECT_EQ(QPoint(300, 200), form()->pos());
}

// With the picture turned off and the tip shown again, the text starts at x 8 and spans 248
// pixels, and the image is hidden.
TEST_F(TkvTipDialogTest, WithoutThePictureTheTextTakesTheWidth)
{
    tip.SetShowImage(true);
    tip.Show();
    tip.SetShowImage(false);
    tip.Show();
    EXPECT_EQ(QRect(8, 24, 248, 66), child("FLabText")->geometry());
    EXPECT_FALSE(child("Image")->isVisible());
}

// One border style, whether it gives the window a mask, and whether a frame in the border colour
// is drawn.
struct BorderCase
{
    const char *name;
    TFormBorderStyle style;
    bool rounded;
    bool framed;
};

class TkvTipDialogBorder : public TkvTipDialogTest, public ::testing::WithParamInterface<BorderCase>
{
};

// The window colour and border colour differ, so frame pixels can be told apart. The frame is two
// pixels thick: (1, 1) and (256, 96) lie on it, but (2, 2) does not.
TEST_P(TkvTipDialogBorder, RoundsOrFramesTheWindow)
{
    tip.SetColor(Qt::black);
    tip.SetBorderColor(QColor(0x12, 0x34, 0x56));
    tip.SetBorderStyle(GetParam().style);
    tip.Show();

    // Only bsNone gives a mask; every other style leaves the window rectangular.
    EXPECT_EQ(GetParam().rounded, !form()->mask().isEmpty());
    const QImage shot = render(form());
    const QRgb frame = QColor(0x12, 0x34, 0x56).rgb();
    for (QPoint edge : {QPoint(0, 0), QPoint(1, 1), QPoint(257, 97), QPoint(256, 96), QPoint(0, 50), QPoint(130, 96)})
        EXPECT_EQ(GetParam().framed, shot.pixel(edge) == frame) << edge.x() << "," << edge.y();
    EXPECT_NE(frame, shot.pixel(2, 2));
}

// Only bsSingle draws the frame; bsDialog and bsSizeable get neither a mask nor a frame.
INSTANTIATE_TEST_SUITE_P(Cases, TkvTipDialogBorder,
                         ::testing::Values(BorderCase{"None", bsNone, true, false}, BorderCase{"Single", bsSingle, false, true},
                                           BorderCase{"Dialog", bsDialog, false, false},
                                           BorderCase{"Sizeable", bsSizeable, false, false}),
                         [](const ::testing::TestParamInfo<BorderCase> &info) { return std::string(info.param.name); });

// A style change on a shown tip updates the mask at once rather than on the next Show.
TEST_F(TkvTipDialogTest, ChangingTheBorderStyleOfAShownTipTakesItsRegionAway)
{
    tip.Show();
    ASSERT_FALSE(form()->mask().isEmpty());
    tip.SetBorderStyle(bsSingle);
    EXPECT_TRUE(form()->mask().isEmpty());
    tip.SetBorderStyle(bsNone);
    EXPECT_EQ(TkvTipDialog::RoundRegion(QSize(258, 98)), form()->mask());
}

// 5 * 3 / 2 = 7.5 rounds to 8, and -7.5 rounds to -8 whichever operand is negative. 255 * -33 /
// 255 divides exactly. A zero divisor gives -1.
TEST(TipGradient, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(8, TipGradient::MulDiv(5, 3, 2));
    EXPECT_EQ(-8, TipGradient::MulDiv(-5, 3, 2));
    EXPECT_EQ(-8, TipGradient::MulDiv(5, 3, -2));
    EXPECT_EQ(-33, TipGradient::MulDiv(255, -33, 255));
    EXPECT_EQ(-1, TipGradient::MulDiv(1, 1, 0));
}

TEST(TipGradient, BandsRunFromTheStartToTheStopColour)
{
    const QColor start(0x10, 0xF0, 0x00), stop(0xF0, 0x10, 0x80);
    // 256 rows or columns: one band each.
    const QImage vertical = TipGradient::Render(gcsVertical, start, stop, QSize(40, 256));
    const QImage horizontal = TipGradient::Render(gcsHorizontal, start, stop, QSize(256, 40));
    // With 256 rows, Blend at i of 255 gives row i its colour, each row is one colour across its
    // width, and columns do the same for the horizontal style.
    for (int i : {0, 1, 77, 128, 254, 255}) {
        EXPECT_EQ(TipGradient::Blend(start, stop, i, 255).rgb(), vertical.pixel(0, i)) << i;
        EXPECT_EQ(vertical.pixel(0, i), vertical.pixel(39, i)) << i;
        EXPECT_EQ(TipGradient::Blend(start, stop, i, 255).rgb(), horizontal.pixel(i, 39)) << i;
    }
    EXPECT_EQ(start.rgb(), vertical.pixel(0, 0));
    EXPECT_EQ(stop.rgb(), vertical.pixel(0, 255));

    // Fewer rows than bands: row y is painted by the last band that starts at y.
    const QImage low = TipGradient::Render(gcsVertical, start, stop, QSize(40, 96));
    EXPECT_EQ(TipGradient::Blend(start, stop, 129, 255).rgb(), low.pixel(0, 48));
}

TEST(TipGradient, EllipsesShrinkTowardsTheStopColour)
{
    const QColor start(0x10, 0xF0, 0x00), stop(0xF0, 0x10, 0x80);
    const QImage elliptic = TipGradient::Render(gcsElliptic, start, stop, QSize(256, 96));
    // The innermost ellipse sits in the box's middle, which reaches 4 pixels beyond the area.
    EXPECT_EQ(stop.rgb(), elliptic.pixel(130, 50));
    // The corners stay closer to the start colour and never reach the stop colour.
    for (QPoint corner : {QPoint(0, 0), QPoint(255, 95)}) {
        const QColor c = elliptic.pixelColor(corner);
        EXPECT_LT(qAbs(c.red() - start.red()), qAbs(c.red() - stop.red()));
        EXPECT_NE(stop.rgb(), c.rgb());
    }
    // The default style yields a null image, so no gradient is painted; the next test shows the
    // window colour instead.
    EXPECT_TRUE(TipGradient::Render(gcsDefault, start, stop, QSize(256, 96)).isNull());
}

TEST_F(TkvTipDialogTest, TheDefaultStyleShowsTheWindowColour)
{
    tip.SetColor(QColor(0x20, 0x40, 0x60));
    tip.Show();
    EXPECT_EQ(QColor(0x20, 0x40, 0x60).rgb(), render(form()).pixel(120, 10));
    tip.SetColor(QColor(0x60, 0x40, 0x20)); // repaints at once
    EXPECT_EQ(QColor(0x60, 0x40, 0x20).rgb(), render(form()).pixel(120, 10));
}

// A changed title appears only on the next Show, while changed text appears at once. That Show
// reuses the same window and fires OnShow a second time.
TEST_F(TkvTipDialogTest, TitleWaitsForTheNextShowWhileTextChangesAtOnce)
{
    tip.SetTitle(QStringLiteral("First"));
    tip.Show();
    tip.SetTitle(QStringLiteral("Second"));
    tip.SetText(QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(QStringLiteral("First"), child("FLabTitle")->text());
    EXPECT_EQ(QStringLiteral("line 1\nline 2"), child("FLabText")->text());

    QWidget *const window = form();
    tip.Show();
    EXPECT_EQ(window, form());
    EXPECT_EQ(2, shows);
    EXPECT_EQ(QStringLiteral("Second"), child("FLabTitle")->text());
    EXPECT_TRUE(form()->isVisible());
}

// OnClose fires only when an open tip is closed. Closing twice, or closing a tip never shown, adds
// nothing, and a click on the close image closes it too.
TEST_F(TkvTipDialogTest, CloseHidesAnOpenTipOnce)
{
    tip.Close(); // never shown
    EXPECT_EQ(0, closes);
    tip.Show();
    tip.Close();
    tip.Close();
    EXPECT_EQ(1, closes);
    EXPECT_FALSE(tip.IsOpen());
    EXPECT_FALSE(form()->isVisible());

    tip.Show(); // the same window again
    EXPECT_TRUE(form()->isVisible());
    click(child("FImgClose"));
    EXPECT_EQ(2, closes);
}

// Sound needs both WavePlay and loaded data, and Close leaves the player stopped.
TEST_F(TkvTipDialogTest, TheSoundPlaysWhileTheTipIsOpen)
{
    tip.SetWavePlay(true);
    tip.Show(); // no sound loaded: nothing to play
    tip.Close();
    EXPECT_TRUE(devices.output().opened.empty());

    tip.LoadWaveData(wavetest::pcmWav(1, 8000, 8, wavetest::pattern(8000)));
    // The loaded data and the wave component's stream are expected to be the same.
    EXPECT_EQ(tip.Wave().Stream(), tip.WaveData());
    tip.Show();
    EXPECT_TRUE(devices.output().isOpen());
    EXPECT_FALSE(devices.output().written.empty());
    tip.Close();
    EXPECT_EQ(wpStopped, tip.Wave().WavePlayer().State());
}

TEST_F(TkvTipDialogTest, WithoutWavePlayTheLoadedSoundStaysSilent)
{
    tip.LoadWaveData(wavetest::pcmWav(1, 8000, 8, wavetest::pattern(800)));
    tip.Show();
    EXPECT_TRUE(devices.output().opened.empty());
}

// A path that does not exist is forgotten and the picture kept. An existing folder replaces the
// picture with its icon, and the shown image label takes it at once.
TEST_F(TkvTipDialogTest, ImagePathTakesTheIconOfWhatExistsAndForgetsWhatDoesNot)
{
    const Picture before = ProgramArtwork::TipPicture();
    tip.SetPicture(before);
    tip.SetImagePath(QStringLiteral("/nonexistent/zemblar/file.dpr"));
    EXPECT_TRUE(tip.ImagePath().isEmpty());
    EXPECT_EQ(before.pixmap().cacheKey(), tip.GetPicture().pixmap().cacheKey());

    QTemporaryDir dir;
    tip.SetShowImage(true);
    tip.Show();
    tip.SetImagePath(dir.path());
    EXPECT_EQ(dir.path(), tip.ImagePath());
    EXPECT_FALSE(tip.GetPicture().isEmpty());
    EXPECT_NE(before.pixmap().cacheKey(), tip.GetPicture().pixmap().cacheKey());
    EXPECT_EQ(tip.GetPicture().pixmap().toImage(), child("Image")->pixmap().toImage());
}

TEST_F(TkvTipDialogTest, TheCloseIconSizesItsImage)
{
    tip.Show();
    EXPECT_EQ(QSize(16, 16), child("FImgClose")->size());
    EXPECT_EQ(1150, ProgramArtwork::TipCloseIcon().size());

    QPixmap big(24, 24);
    big.fill(Qt::red);
    tip.SetCloseIcon(QIcon(big));
    // The close label takes the size of the new icon's pixmap. Clearing the icon keeps the last
    // size.
    EXPECT_EQ(QSize(24, 24), child("FImgClose")->size());
    tip.SetCloseIcon(QIcon()); // cleared, the image stays
    EXPECT_TRUE(tip.CloseIcon().isNull());
    EXPECT_EQ(QSize(24, 24), child("FImgClose")->size());
}

// On enter the close image drops 2 pixels, to y 7; leave puts it back at y 5.
TEST_F(TkvTipDialogTest, TheCloseImageDipsUnderTheMouse)
{
    tip.Show();
    QLabel *close = child("FImgClose");
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(close, &enter);
    EXPECT_EQ(QPoint(236, 7), close->pos());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(close, &leave);
    EXPECT_EQ(QPoint(236, 5), close->pos());
}

// A link of only blanks counts as none. Once a click handler is set for the title, clicking it
// calls the handler instead of opening the title link.
TEST_F(TkvTipDialogTest, AClickOpensTheControlsLinkUnlessItsEventTakesIt)
{
    tip.SetTitleLink(QStringLiteral("https://example.org/title"));
    tip.SetTextLink(QStringLiteral("https://example.org/text"));
    tip.SetImageLink(QStringLiteral("   ")); // blank: nothing to open
    tip.SetShowImage(true);
    tip.Show();
    // A label with a link shows the hand cursor; after the link is cleared and the tip shown
    // again, the label shows the arrow.
    EXPECT_EQ(Qt::PointingHandCursor, child("FLabText")->cursor().shape());

    click(child("FLabTitle"));
    click(child("FLabText"));
    click(child("Image"));
    ASSERT_EQ(2u, opener.opened.size());
    EXPECT_EQ(QStringLiteral("https://example.org/title"), opener.opened[0].url);
    EXPECT_EQ(QStringLiteral("https://example.org/text"), opener.opened[1].url);

    int titleClicks = 0;
    tip.SetOnTitleCilck([&](QObject *sender) {
        EXPECT_EQ(&tip, sender);
        ++titleClicks;
    });
    click(child("FLabTitle"));
    EXPECT_EQ(1, titleClicks);
    EXPECT_EQ(2u, opener.opened.size());

    tip.SetTextLink(QString());
    tip.Show();
    EXPECT_EQ(Qt::ArrowCursor, child("FLabText")->cursor().shape());
}

// Pressing on the text and moving 30 by 20 moves the window by that much, and releasing after a
// drag opens no link. The same gesture on the title leaves the window where it is.
TEST_F(TkvTipDialogTest, DraggingTheTextMovesTheWindowAndOpensNothing)
{
    tip.SetTextLink(QStringLiteral("https://example.org/text"));
    tip.Show();
    QLabel *text = child("FLabText");
    const QPoint start = form()->pos();

    sendMouse(text, QEvent::MouseButtonPress, QPoint(10, 10));
    sendMouse(text, QEvent::MouseMove, QPoint(40, 30));
    sendMouse(text, QEvent::MouseButtonRelease, QPoint(40, 30));

    EXPECT_EQ(start + QPoint(30, 20), form()->pos());
    EXPECT_TRUE(opener.opened.empty());

    // The title does not drag.
    QLabel *title = child("FLabTitle");
    sendMouse(title, QEvent::MouseButtonPress, QPoint(2, 2));
    sendMouse(title, QEvent::MouseMove, QPoint(50, 50));
    sendMouse(title, QEvent::MouseButtonRelease, QPoint(50, 50));
    EXPECT_EQ(start + QPoint(30, 20), form()->pos());
}

} // namespace
