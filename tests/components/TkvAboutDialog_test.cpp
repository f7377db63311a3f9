/*
 * Tests TkvAboutDialog by setting its properties, calling Show and then inspecting the form it
 * builds, found by object name. The fixture's show handler posts a zero-delay timer on the form.
 * That timer runs the test's optional whileOpen hook and then rejects the form, so each Show comes
 * back with the window already closed and both handlers counted. Clicks on the link land in a
 * RecordingLinkOpener, and sound goes to fake wave devices, so the tests can read back what would
 * have happened.
 */
#include "ComponentTestSupport.h"

#include "components/ProgramArtwork.h"
#include "components/TColor.h"
#include "components/TkvAboutDialog.h"
#include "components/TkvLabelLink.h"
#include "components/TkvLabelText.h"

#include "tests/sound/TkvWaveTestSupport.h"
#include "tests/support/TestPrefix.h"

#include <QDialog>
#include <QLabel>
#include <QMovie>
#include <QTimer>

#include <gtest/gtest.h>

using namespace componenttest;

namespace {

::testing::Environment *const appEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

class TkvAboutDialogTest : public ::testing::Test
{
protected:
    TkvAboutDialogTest()
    {
        // The opener is set before any Show, so a link click is recorded in opener.opened instead
        // of starting anything.
        about.SetLinkOpener(&opener);
        // Each Show closes its window as soon as the modal loop runs, after
        // the test had a look while it was open.
        about.SetOnShow([this](QObject *sender) {
            EXPECT_EQ(about.Form(), sender);
            ++shows;
            // The form is the timer's context, so the callback is dropped if the form no longer
            // exists.
            QTimer::singleShot(0, about.Form(), [this] {
                if (whileOpen)
                    whileOpen();
                // Rejecting is what closes the window and ends the modal loop.
                about.Form()->reject();
            });
        });
        about.SetOnHide([this](QObject *sender) {
            EXPECT_EQ(about.Form(), sender);
            // The hide handler must see the form already hidden, not merely about to hide.
            EXPECT_FALSE(about.Form()->isVisible());
            ++hides;
        });
    }
    template <typename T>
    T *child(const char *name) const
    {
        // findChild returns nullptr when no child has that name, which the tests use to show that
        // optional parts were never built. Form() is null until the first Show, so only call this
        // after one.
        return about.Form()->findChild<T *>(QLatin1String(name));
    }

    // The main window's settings of its about box.
    void mainWindowSettings()
    {
        about.SetCaption(QStringLiteral("关于..."));
        about.SetWidth(200);
        about.SetHeight(0);
        // With aoImage the picture sets the left column and the minimum height, so height 0 here
        // means the picture's height decides.
        about.SetOptions(aoImage | aoWebLink);
        about.SetImage(ProgramArtwork::AboutPicture());
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        about.SetTextFont(font);
        about.SetTextFontColor(TColor::toQColor(0xFFAD5B));
        about.SetLinkFontColor(TColor::toQColor(0xFF9224));
        about.SetLinkEnterFontColor(TColor::toQColor(0x8C1AFF));
        about.SetText({QStringLiteral("软件: Zemblar"), QStringLiteral("版本: 1.0.0.6"),
                       QStringLiteral("开发: Zemblar 开发组")});
        about.SetLinkWeb(QStringLiteral("https://example.org/zemblar/help"));
    }

    // Members are built in declaration order, so devices must come before about, whose initializer
    // calls devices.factory().
    wavetest::FakeDevices devices{{}, {}, [](FakeWaveOutDevice &device) { device.finishQueuedWhenCloseRefused = true; }};
    RecordingLinkOpener opener;
    TkvAboutDialog about{nullptr, devices.factory()};
    // Empty by default; the timer only calls it when set.
    std::function<void()> whileOpen;
    int shows = 0;
    int hides = 0;
};

TEST_F(TkvAboutDialogTest, TheMainWindowsAboutBoxLaysOutAroundItsPicture)
{
    mainWindowSettings();
    // The sizes below are derived from this 145 by 208 picture.
    ASSERT_EQ(QSize(145, 208), about.Image().size());
    EXPECT_EQ(nullptr, about.Form());
    bool wasModal = false;
    whileOpen = [&] { wasModal = about.Form()->isVisible() && about.Form()->isModal(); };

    about.Show();

    EXPECT_TRUE(wasModal);
    EXPECT_EQ(1, shows);
    EXPECT_EQ(1, hides);
    QDialog *form = about.Form();
    // Width is 200 + 145 + 16 = 361. Height is 208 + 16 = 224, because the set height of 0 is
    // below the picture's.
    EXPECT_EQ(QSize(361, 224), form->size());
    EXPECT_EQ(QStringLiteral("关于..."), form->windowTitle());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QRect(8, 8, 145, 208), child<QLabel>("AboutImage")->geometry());

    auto *text = child<TkvLabelText>("AboutText");
    // The text starts 8 + 145 + 12 = 165 from the left.
    EXPECT_EQ(QPoint(165, 8), text->pos());
    EXPECT_EQ(about.Text(), text->Lines());
    EXPECT_EQ(TColor::toQColor(0xFFAD5B), text->FontColor());
    EXPECT_EQ(11, text->font().pixelSize());

    auto *link = child<TkvLabelLink>("AboutLinkLab");
    // The link sits 15 px in from the right edge and 50 px up from the bottom.
    EXPECT_EQ(361 - 15, link->geometry().right() + 1);
    EXPECT_EQ(224 - 50, link->y());
    EXPECT_EQ(QStringLiteral("https://example.org/zemblar/help"), link->Link());
    EXPECT_EQ(TyURL, link->LinkType());
    EXPECT_EQ(TColor::toQColor(0xFF9224), link->FontColor());
    EXPECT_EQ(TColor::toQColor(0x8C1AFF), link->EnterFontColor());
}

TEST_F(TkvAboutDialogTest, WithoutThePictureTheWindowIsWidthByHeight)
{
    about.SetWidth(318);
    about.SetHeight(140);
    about.SetText({QStringLiteral("软件: Zemblar")});
    about.Show();
    // With no picture the set width and height are used as they are, and the text moves to the 8
    // px margin.
    EXPECT_EQ(QSize(318, 140), about.Form()->size());
    EXPECT_EQ(QPoint(8, 8), child<TkvLabelText>("AboutText")->pos());
    EXPECT_EQ(nullptr, child<QLabel>("AboutImage"));
    EXPECT_EQ(nullptr, child<TkvLabelLink>("AboutLinkLab"));
}

TEST_F(TkvAboutDialogTest, ASecondShowReusesTheWindowAndAppliesEverythingAgain)
{
    mainWindowSettings();
    about.Show();
    QDialog *const form = about.Form();
    auto *const text = child<TkvLabelText>("AboutText");
    auto *const image = child<QLabel>("AboutImage");

    about.SetCaption(QStringLiteral("Zemblar"));
    about.SetText({QStringLiteral("one line")});
    about.SetOptions(aoWebLink); // the picture goes, so it must not cover the text
    about.Show();

    EXPECT_EQ(form, about.Form());
    EXPECT_EQ(text, child<TkvLabelText>("AboutText"));
    // The same label is kept across Shows; dropping aoImage only hides it.
    EXPECT_EQ(image, child<QLabel>("AboutImage"));
    EXPECT_EQ(2, shows);
    EXPECT_EQ(QStringLiteral("Zemblar"), form->windowTitle());
    EXPECT_EQ(QStringList{QStringLiteral("one line")}, text->Lines());
    EXPECT_EQ(QPoint(8, 8), text->pos());
    // Without the picture nothing raises the set height of 0, so the form really is 200 by 0.
    EXPECT_EQ(QSize(200, 0), form->size());
    EXPECT_TRUE(image->isHidden());
}

TEST_F(TkvAboutDialogTest, AnEmptyPictureCountsAsZeroByZero)
{
    about.SetOptions(aoImage);
    about.SetWidth(100);
    about.SetHeight(60);
    about.Show();
    // 100 + 16 + 0 = 116 wide and 60 + 16 = 76 high. The text is at 8 + 0 + 12 = 20.
    EXPECT_EQ(QSize(116, 76), about.Form()->size());
    EXPECT_EQ(QPoint(20, 8), child<TkvLabelText>("AboutText")->pos());
}

TEST_F(TkvAboutDialogTest, TheSoundPlaysOnlyWhileTheWindowIsOpen)
{
    about.SetWavePlay(true);
    about.Show(); // an empty wave: no sound
    EXPECT_TRUE(devices.output().opened.empty());

    about.LoadWaveData(wavetest::pcmWav(1, 8000, 8, wavetest::pattern(8000)));
    bool playing = false;
    whileOpen = [&] { playing = about.Wave().WavePlayer().State() == wpPlaying; };
    about.Show();
    EXPECT_TRUE(playing);
    // Once Show returns, the player is stopped and the fake output device is closed again.
    EXPECT_EQ(wpStopped, about.Wave().WavePlayer().State());
    EXPECT_FALSE(devices.output().isOpen());
}

TEST_F(TkvAboutDialogTest, AGifPictureIsAnimatedOnlyWhenAsked)
{
    about.SetOptions(aoImage);
    about.SetImage(ProgramArtwork::AboutAnimation());
    ASSERT_TRUE(about.Image().isGif());
    about.Show();
    auto *image = child<QLabel>("AboutImage");
    // A GIF is shown as a still picture until SetGifImage(true).
    EXPECT_EQ(nullptr, image->movie());
    EXPECT_EQ(QSize(145, 208), image->size());

    about.SetGifImage(true); // the shown picture starts at once
    ASSERT_NE(nullptr, image->movie());
    EXPECT_EQ(QMovie::Running, image->movie()->state());
    EXPECT_EQ(12, image->movie()->frameCount());

    about.SetImage(ProgramArtwork::AboutPicture()); // a PNG stays still
    // Show applies the picture again, so the still PNG replaces the running movie.
    about.Show();
    EXPECT_EQ(nullptr, image->movie());
}

TEST_F(TkvAboutDialogTest, APictureClickGoesToOnImageClick)
{
    about.SetOptions(aoImage);
    about.SetImage(ProgramArtwork::AboutPicture());
    QObject *clicked = nullptr;
    about.SetOnImageClick([&](QObject *sender) { clicked = sender; });
    // The click must happen while the form is open, so it runs inside the modal loop; the sender
    // passed on is the picture label.
    whileOpen = [&] { click(child<QLabel>("AboutImage")); };
    about.Show();
    EXPECT_EQ(child<QLabel>("AboutImage"), clicked);
}

TEST_F(TkvAboutDialogTest, TheLinkIsAWebAddressOrALocalHelpPage)
{
    TestPrefix prefix;
    // The file is written so the link points at a page that exists under the test prefix.
    prefix.writeFile(QStringLiteral("C:\\Zemblar\\Help\\index.html"), "<html></html>");
    const QString page = prefix.host(QStringLiteral("C:\\Zemblar\\Help\\index.html"));
    about.SetOptions(aoWebLink);

    about.SetLinkWeb(QUrl::fromLocalFile(page).toString());
    about.Show();
    auto *link = child<TkvLabelLink>("AboutLinkLab");
    // A file URL is classed as TyExe rather than TyURL, yet its click still reaches openUrl and is
    // recorded as a URL with no argv.
    EXPECT_EQ(TyExe, link->LinkType());
    click(link);
    ASSERT_EQ(1u, opener.opened.size());
    EXPECT_EQ(QUrl::fromLocalFile(page).toString(), opener.opened[0].url);

    about.SetLinkWeb(QStringLiteral("not an address")); // refused: the page stays
    about.Show();
    EXPECT_EQ(QUrl::fromLocalFile(page).toString(), link->Link());

    // An upper-case scheme is accepted and kept as written, and the link type switches back to
    // TyURL.
    about.SetLinkWeb(QStringLiteral("HTTPS://example.org/help"));
    about.Show();
    EXPECT_EQ(TyURL, link->LinkType());
    EXPECT_EQ(QStringLiteral("HTTPS://example.org/help"), link->Link());
}

} // namespace
