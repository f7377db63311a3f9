/*
 * Tests the link and text labels and the shared rule for opening a target. LinkFixture writes a
 * help page, a Windows program, a native script and a folder into a TestPrefix. A
 * RecordingLinkOpener built on the same mapper records each open as an Opened entry (a URL, or a
 * command with its working folder) instead of launching anything. OpenTarget feeds raw targets to
 * openTarget, and the TkvLabelLink tests check which targets each link type accepts, the colours
 * and underline on hover, and that a left click passes the target to the opener by type. The
 * TkvLabelText tests size the label to its lines and render it to find coloured pixels, covering
 * alignment, wrapping, the engraved disabled look and vertical layout.
 */
#include "ComponentTestSupport.h"

#include "components/TColor.h"
#include "components/TkvLabelLink.h"
#include "components/TkvLabelText.h"

#include "tests/support/TestPrefix.h"

#include <QEnterEvent>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace componenttest;

namespace {

::testing::Environment *const appEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// A prefix with a help page, a Windows program, a native script and a folder.
class LinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefix.writeFile(QStringLiteral("C:\\Zemblar\\Help\\index.html"), "<html></html>");
        prefix.writeFile(QStringLiteral("C:\\Tools\\Setup.exe"), "MZ\x90\x00", true);
        prefix.writeFile(QStringLiteral("C:\\Tools\\run.sh"), "#!/bin/sh\n", true);
        prefix.makeFolder(QStringLiteral("C:\\Projects"));
    }
    QString host(const QString &windowsPath) const { return prefix.host(windowsPath); }
    // Expected URLs for files and folders are file URLs of the host path that the Windows path
    // maps to.
    QString fileUrl(const QString &windowsPath) const { return QUrl::fromLocalFile(host(windowsPath)).toString(); }

    TestPrefix prefix;
    // Built after prefix, from its mapper, since members are initialised in declaration order.
    RecordingLinkOpener opener{prefix.mapper()};
};

// ---- What "open" does with a target ------------------------------------------

struct OpenCase
{
    // Becomes the test case suffix.
    const char *name;
    QString target;
    // Filled from the prefix: the expected call, or none.
    std::function<std::vector<Opened>(const LinkFixture &)> expected;
};

// The using declarations below make host and fileUrl public, so the expected lambdas, which
// receive a const LinkFixture&, can call them after casting back to the OpenTarget the fixture
// really is.
class OpenTarget : public LinkFixture, public ::testing::WithParamInterface<OpenCase>
{
public:
    using LinkFixture::fileUrl;
    using LinkFixture::host;
};

TEST_P(OpenTarget, OpensWhatTheTargetNames)
{
    const std::vector<Opened> expected = GetParam().expected(*this);
    // openTarget returns true exactly when the case expects a call, and the opener must have
    // recorded just those calls.
    EXPECT_EQ(!expected.empty(), opener.openTarget(GetParam().target));
    EXPECT_EQ(expected, opener.opened);
}

std::vector<Opened> none(const LinkFixture &)
{
    return {};
}

// Web addresses lose their surrounding spaces, and a Windows path matches its file regardless of
// case and opens as a file URL. An .exe runs as a two-part command ending in its host path, and
// the script runs alone; both run in their own folder. A folder opens as a file URL, while a
// missing file, an unmapped drive or a blank target opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenTarget,
    ::testing::Values(
        OpenCase{"WebAddress", QStringLiteral(" https://example.org/a?b=1 "),
                 [](const LinkFixture &) { return std::vector<Opened>{{QStringLiteral("https://example.org/a?b=1"), {}, {}}}; }},
        OpenCase{"MailAddress", QStringLiteral("mailto:team@example.org"),
                 [](const LinkFixture &) { return std::vector<Opened>{{QStringLiteral("mailto:team@example.org"), {}, {}}}; }},
        OpenCase{"DocumentByWindowsPath", QStringLiteral("c:\\zemblar\\help\\INDEX.html"),
                 [](const LinkFixture &f) {
                     return std::vector<Opened>{{static_cast<const OpenTarget &>(f).fileUrl(QStringLiteral("C:\\Zemblar\\Help\\index.html")), {}, {}}};
                 }},
        OpenCase{"WindowsProgramThroughWine", QStringLiteral("C:\\Tools\\Setup.exe"),
                 [](const LinkFixture &f) {
                     const QString exe = static_cast<const OpenTarget &>(f).host(QStringLiteral("C:\\Tools\\Setup.exe"));
                     return std::vector<Opened>{{{}, {QStringLiteral("wine"), exe}, QFileInfo(exe).absolutePath()}};
                 }},
        OpenCase{"NativeProgram", QStringLiteral("C:\\Tools\\run.sh"),
                 [](const LinkFixture &f) {
                     const QString script = static_cast<const OpenTarget &>(f).host(QStringLiteral("C:\\Tools\\run.sh"));
                     return std::vector<Opened>{{{}, {script}, QFileInfo(script).absolutePath()}};
                 }},
        OpenCase{"Folder", QStringLiteral("C:\\Projects"),
                 [](const LinkFixture &f) {
                     return std::vector<Opened>{{static_cast<const OpenTarget &>(f).fileUrl(QStringLiteral("C:\\Projects")), {}, {}}};
                 }},
        OpenCase{"MissingFile", QStringLiteral("C:\\Zemblar\\missing.html"), none},
        OpenCase{"DriveThePrefixLacks", QStringLiteral("Q:\\x.html"), none},
        OpenCase{"Blank", QStringLiteral("  "), none}),
    [](const ::testing::TestParamInfo<OpenCase> &info) { return std::string(info.param.name); });

// ---- TkvLabelLink -------------------------------------------------------------

class TkvLabelLinkTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the prefix files exist before any test sets a link.
        LinkFixture::SetUp();
        link.SetLinkOpener(&opener);
        link.setText(QStringLiteral("Zemblar 帮助"));
        // Sized to its text so the label has an area to receive mouse events.
        link.adjustSize();
    }
    QColor textColor()
    {
        // Polishing first lets the style settle the palette, so the colour read is the one the
        // label draws with.
        link.ensurePolished();
        return link.palette().color(QPalette::WindowText);
    }

    TkvLabelLink link;
};

TEST_F(TkvLabelLinkTest, StartsAsAnUnderlinedWebLinkInItsRestColour)
{
    EXPECT_EQ(QStringLiteral("关于."), link.About());
    EXPECT_EQ(TyURL, link.LinkType());
    EXPECT_TRUE(link.Link().isEmpty());
    // These are the rest and hover colours the label starts with; the font's point size and
    // FontSize must agree.
    EXPECT_EQ(QColor(0x00, 0x80, 0xFF), link.FontColor());
    EXPECT_EQ(QColor(0xF4, 0x0B, 0x74), link.EnterFontColor());
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.FontColor(), textColor());
    EXPECT_EQ(link.font().pointSize(), link.FontSize());
}

struct LinkRule
{
    const char *name;
    TkvLinkType type;
    QString link;
    bool taken;
};

class TkvLabelLinkRule : public TkvLabelLinkTest, public ::testing::WithParamInterface<LinkRule>
{
};

TEST_P(TkvLabelLinkRule, TakesOnlyATargetThatSuitsTheType)
{
    const QString before = QStringLiteral("kept");
    link.SetLinkType(GetParam().type);
    // Something of the right kind first, to see whether it stays.
    const QString suitable = GetParam().type == TyURL    ? QStringLiteral("http://first")
                             : GetParam().type == TyMail ? QStringLiteral("first@example.org")
                             : GetParam().type == TyExe  ? QStringLiteral("C:\\Tools\\run.sh")
                                                         : QStringLiteral("C:\\Projects");
    // The suitable target must be accepted, so a refused second SetLink can be seen to leave it in
    // place.
    ASSERT_TRUE(link.SetLink(suitable));

    EXPECT_EQ(GetParam().taken, link.SetLink(GetParam().link));
    // When taken, Link is the new target; when refused, the earlier one stays.
    EXPECT_EQ(GetParam().taken ? GetParam().link : suitable, link.Link());
}

// A URL needs an http scheme in any letter case, so www alone is refused. A mail target needs an
// @. An exe must name an existing file, and a folder an existing folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, TkvLabelLinkRule,
    ::testing::Values(LinkRule{"UrlAnyCase", TyURL, QStringLiteral("HtTpS://example.org"), true},
                      LinkRule{"UrlWithoutHttp", TyURL, QStringLiteral("www.example.org"), false},
                      LinkRule{"MailWithAt", TyMail, QStringLiteral("team@example.org"), true},
                      LinkRule{"MailWithoutAt", TyMail, QStringLiteral("team.example.org"), false},
                      LinkRule{"ExeExisting", TyExe, QStringLiteral("C:\\Tools\\Setup.exe"), true},
                      LinkRule{"ExeMissing", TyExe, QStringLiteral("C:\\Tools\\Gone.exe"), false},
                      LinkRule{"ExeIsAFolder", TyExe, QStringLiteral("C:\\Tools"), false},
                      LinkRule{"FolderExisting", TyFolder, QStringLiteral("C:\\Tools"), true},
                      LinkRule{"FolderIsAFile", TyFolder, QStringLiteral("C:\\Tools\\Setup.exe"), false}),
    [](const ::testing::TestParamInfo<LinkRule> &info) { return std::string(info.param.name); });

TEST_F(TkvLabelLinkTest, ATypeTheTargetDoesNotSuitEmptiesIt)
{
    ASSERT_TRUE(link.SetLink(QStringLiteral("https://example.org")));
    // Switching to a type the current target does not suit clears it, while setting the same type
    // again keeps a target that suits it.
    link.SetLinkType(TyMail);
    EXPECT_TRUE(link.Link().isEmpty());

    link.SetLinkType(TyFolder);
    ASSERT_TRUE(link.SetLink(QStringLiteral("C:\\Projects")));
    link.SetLinkType(TyFolder);
    EXPECT_EQ(QStringLiteral("C:\\Projects"), link.Link());
}

TEST_F(TkvLabelLinkTest, FontSizeTakesOnlyPositiveSizes)
{
    link.SetFontSize(14);
    // Zero and negative sizes are ignored, leaving both FontSize and the font at 14.
    for (int refused : {0, -3})
        link.SetFontSize(refused);
    EXPECT_EQ(14, link.FontSize());
    EXPECT_EQ(14, link.font().pointSize());
}

TEST_F(TkvLabelLinkTest, UnderTheMouseItTakesTheEnterColourWithoutUnderline)
{
    link.SetFontColor(Qt::darkGreen);
    link.SetEnterFontColor(Qt::magenta);
    EXPECT_EQ(QColor(Qt::darkGreen), textColor());

    // Entering swaps to the enter colour, drops the underline and shows a pointing hand; leaving
    // restores the rest colour, the underline and the arrow.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&link, &enter);
    EXPECT_EQ(QColor(Qt::magenta), textColor());
    EXPECT_FALSE(link.font().underline());
    EXPECT_EQ(Qt::PointingHandCursor, link.cursor().shape());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_EQ(QColor(Qt::darkGreen), textColor());
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(Qt::ArrowCursor, link.cursor().shape());
}

struct ClickCase
{
    const char *name;
    TkvLinkType type;
    QString link;
    // Program to open a URL with; when empty, the URL goes to the opener unchanged.
    QString browser;
    std::function<Opened(const LinkFixture &)> expected;
};

class TkvLabelLinkClick : public TkvLabelLinkTest, public ::testing::WithParamInterface<ClickCase>
{
public:
    using LinkFixture::fileUrl;
    using LinkFixture::host;
};

TEST_P(TkvLabelLinkClick, OpensTheTargetByItsType)
{
    link.SetLinkType(GetParam().type);
    ASSERT_TRUE(link.SetLink(GetParam().link));
    link.SetBrowser(GetParam().browser);

    click(&link);

    // A click must record exactly one open, built from the link's type.
    EXPECT_EQ(std::vector<Opened>{GetParam().expected(*this)}, opener.opened);
}

// A mail target gains the mailto: prefix, and a browser name turns a URL into a command with the
// URL as its argument. A program runs as a command in its own folder, and a folder opens as a file
// URL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TkvLabelLinkClick,
    ::testing::Values(
        ClickCase{"UrlInTheDesktopsBrowser", TyURL, QStringLiteral("https://example.org/"), {},
                  [](const LinkFixture &) { return Opened{QStringLiteral("https://example.org/"), {}, {}}; }},
        ClickCase{"UrlInTheChosenBrowser", TyURL, QStringLiteral("https://example.org/"), QStringLiteral("firefox"),
                  [](const LinkFixture &) {
                      return Opened{{}, {QStringLiteral("firefox"), QStringLiteral("https://example.org/")}, {}};
                  }},
        ClickCase{"MailInTheMailProgram", TyMail, QStringLiteral("team@example.org"), {},
                  [](const LinkFixture &) { return Opened{QStringLiteral("mailto:team@example.org"), {}, {}}; }},
        ClickCase{"ProgramInItsFolder", TyExe, QStringLiteral("C:\\Tools\\Setup.exe"), {},
                  [](const LinkFixture &f) {
                      const QString exe = static_cast<const TkvLabelLinkClick &>(f).host(QStringLiteral("C:\\Tools\\Setup.exe"));
                      return Opened{{}, {QStringLiteral("wine"), exe}, QFileInfo(exe).absolutePath()};
                  }},
        ClickCase{"FolderInTheFileManager", TyFolder, QStringLiteral("C:\\Projects"), {},
                  [](const LinkFixture &f) {
                      return Opened{static_cast<const TkvLabelLinkClick &>(f).fileUrl(QStringLiteral("C:\\Projects")), {}, {}};
                  }}),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

TEST_F(TkvLabelLinkTest, OnlyALeftClickReleasedOnTheLabelOpens)
{
    ASSERT_TRUE(link.SetLink(QStringLiteral("https://example.org/")));
    // A right click, and a left press released outside the label at (-20, 2), must open nothing.
    click(&link, Qt::RightButton);
    sendMouse(&link, QEvent::MouseButtonPress, QPoint(2, 2));
    sendMouse(&link, QEvent::MouseButtonRelease, QPoint(-20, 2));
    EXPECT_TRUE(opener.opened.empty());
}

// ---- TkvLabelText -------------------------------------------------------------

class TkvLabelTextTest : public ::testing::Test
{
protected:
    TkvLabelTextTest()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        // Every text pixel is then the exact set colour, which the colour searches on rendered
        // images below rely on.
        font.setStyleStrategy(QFont::NoAntialias); // whole pixels in one colour
        label.setFont(font);
        // A non-zero position, so the tests can see that resizing keeps the label where it was.
        label.move(40, 10);
    }
    QFontMetrics metrics() const { return QFontMetrics(label.font()); }

    QWidget parent;
    TkvLabelText label{&parent};
};

TEST_F(TkvLabelTextTest, AutoSizeMakesItExactlyAsHighAsItsLines)
{
    EXPECT_EQ(QStringLiteral("关于."), label.About());
    EXPECT_TRUE(label.AutoSize());
    const QStringList lines{QStringLiteral("Software: Zemblar"), QStringLiteral("Version: 1.0.0.6"),
                            QStringLiteral("Team")};
    label.SetLines(lines);

    // Three lines at the font's line height; the width is that of the widest line, the first.
    EXPECT_EQ(3 * metrics().height(), label.height());
    EXPECT_EQ(metrics().boundingRect(QRect(), Qt::TextExpandTabs, lines[0]).width(), label.width()); // the widest
    EXPECT_EQ(QPoint(40, 10), label.pos());

    label.SetLines({});
    // With no lines the label shrinks to 0 x 0.
    EXPECT_EQ(QSize(0, 0), label.size());
}

// Chinese lines come from a fallback font with taller lines; still no empty line below.
TEST_F(TkvLabelTextTest, LinesInAFallbackFontGetNoTrailingEmptyLine)
{
    const QStringList lines{QStringLiteral("软件: Zemblar"), QStringLiteral("版本: 1.0.0.6")};
    label.SetLines(lines);
    // The height is the bounding box of the joined lines, not twice the primary font's line
    // height, since the fallback font's lines are taller.
    EXPECT_EQ(metrics().boundingRect(QRect(), Qt::TextExpandTabs, lines.join(QLatin1Char('\n'))).height(), label.height());
}

TEST_F(TkvLabelTextTest, RightAlignedItKeepsItsRightEdge)
{
    label.SetAlignment(Qt::AlignRight);
    label.SetLines({QStringLiteral("a")});
    // Right-aligned, longer text extends the label to the left.
    const int right = label.geometry().right();
    label.SetLines({QStringLiteral("a much longer line")});
    EXPECT_EQ(right, label.geometry().right());

    label.setLayoutDirection(Qt::RightToLeft); // right-aligned now reads as left
    // Under right-to-left the label keeps its left edge instead when the text shrinks.
    const int left = label.x();
    label.SetLines({QStringLiteral("a")});
    EXPECT_EQ(left, label.x());
}

TEST_F(TkvLabelTextTest, WordWrapWrapsAtTheCurrentWidth)
{
    label.SetAutoSize(false);
    // A 60-pixel width is set first; turning AutoSize on afterwards fits the text on one line and
    // widens the label.
    label.resize(60, 20);
    label.SetLines({QStringLiteral("one two three four five six")});
    label.SetAutoSize(true);
    const int oneLine = label.height();
    ASSERT_EQ(metrics().height(), oneLine);

    // Set back to 60 wide, since autosize widened it, so wrapping has a narrow width to wrap at.
    label.resize(60, 20);
    label.SetWordWrap(true);
    EXPECT_GT(label.height(), oneLine);
    EXPECT_LE(label.width(), 60);
}

TEST_F(TkvLabelTextTest, DisabledItDrawsTheTextTwiceEngraved)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::Light, Qt::red);
    palette.setColor(QPalette::Dark, Qt::blue);
    label.setPalette(palette);
    label.SetFontColor(Qt::green);
    label.SetLines({QStringLiteral("Zemblar")});

    const QImage enabled = render(&label);
    // Enabled, the text is drawn only in the font colour, with no Light pixels.
    EXPECT_TRUE(boundsOf(enabled, Qt::red).isNull());
    EXPECT_FALSE(boundsOf(enabled, Qt::green).isNull());

    label.setEnabled(false);
    const QImage disabled = render(&label);
    const QRect shadow = boundsOf(disabled, Qt::blue);
    const QRect highlight = boundsOf(disabled, Qt::red);
    ASSERT_FALSE(shadow.isNull());
    ASSERT_FALSE(highlight.isNull());
    // Disabled, the font colour is gone and both the Light and Dark palette colours appear.
    EXPECT_TRUE(boundsOf(disabled, Qt::green).isNull());
    // The shadow is drawn last, over the highlight one pixel down and right.
    EXPECT_EQ(shadow.bottomRight() + QPoint(1, 1), highlight.bottomRight());
}

struct LayoutCase
{
    const char *name;
    TTextLayout layout;
    int shift; // of the text, in parts of the free room: 0, 1/2 or 1 (as 0, 1, 2)
};

class TkvLabelTextLayout : public TkvLabelTextTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(TkvLabelTextLayout, PlacesTheLinesInTheFreeRoom)
{
    label.SetLines({QStringLiteral("Zemblar")});
    label.SetAutoSize(false);
    label.SetFontColor(Qt::green);
    label.resize(label.width(), 101);
    // The ink top is measured first under the default layout, which the expected values treat as
    // the top.
    const int topInk = boundsOf(render(&label), Qt::green).top();

    label.SetLayout(GetParam().layout);
    // room is the free height below one line; with a 14-pixel line it is 87, so centre moves the
    // ink down by 87 / 2 = 43 and bottom by 87.
    const int room = 101 - metrics().height();
    const int expected = topInk + (GetParam().shift == 1 ? room / 2 : GetParam().shift == 2 ? room : 0);
    EXPECT_EQ(expected, boundsOf(render(&label), Qt::green).top());
}

INSTANTIATE_TEST_SUITE_P(Cases, TkvLabelTextLayout,
                         ::testing::Values(LayoutCase{"Top", tlTop, 0}, LayoutCase{"Center", tlCenter, 1},
                                           LayoutCase{"Bottom", tlBottom, 2}),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

} // namespace
