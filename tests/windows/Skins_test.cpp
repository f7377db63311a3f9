/*
 * Checks the style list and its colours. Skins::Names and EnumSkins must give the system style
 * first, then the twelve carried styles in a fixed order. Every text colour must reach a 4.5
 * contrast ratio on its background, and so must every log colour on each log pane. Each style
 * needs its own Window and Highlight pair and a style sheet with every placeholder filled.
 * ApplySkin changes the palette and style sheet of the whole application, keeps the current style
 * when a name is unknown, and treats "Windows" as the system style.
 */
#include "app/core/AppSettings.h"
#include "app/windows/Skins.h"
#include "components/TColor.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetTestApp.h"

#include <QApplication>
#include <QSet>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Registering the environment at namespace scope runs before main, so gtest creates the
// application before any test here uses qApp.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// These are the twelve styles in the order Names() lists them after the system style; the other
// tests loop over this list.
const QStringList kCarried{"Amakrits",         "Carbon",        "Charcoal Dark Slate", "Cobalt XEMedia",
                           "Light",            "Metro Black",   "Metropolis UI Black", "Obsidian",
                           "Sapphire Kamri",   "Silver",        "Smokey Quartz Kamri", "Turquoise Gray"};

double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The ratio runs from 1 for equal colours to 21 for white on black, which is 1.05 / 0.05; the
// tests below require at least 4.5.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text colour the style sheet sets, with the background it is drawn on.
const std::pair<const char *, const char *> kTextPairs[] = {
    {"WindowText", "Window"},        {"Text", "Base"},           {"Text", "AlternateBase"},
    {"ButtonText", "Button"},        {"ButtonText", "ButtonTop"}, {"ButtonText", "ButtonBottom"},
    {"HighlightedText", "Highlight"}, {"MenuText", "MenuBase"},  {"ToolTipText", "ToolTipBase"},
    {"Accent", "Window"},            {"Link", "Window"},         {"DisabledText", "Window"},
    {"DisabledText", "Base"},        {"DisabledText", "Button"}, {"DisabledText", "MenuBase"}};

TEST(SkinsTest, TheSystemStyleFirstThenTheTwelveCarried)
{
    EXPECT_EQ(Skins::Names(), QStringList{Skins::SystemSkin} + kCarried);
    QStringList seen;
    // EnumSkins hands every callback the object it was given as its second argument, here qApp.
    EnumSkins([&](QObject *form, const QString &name) {
        EXPECT_EQ(form, qApp);
        seen << name;
    }, qApp);
    EXPECT_EQ(seen, Skins::Names());
    // With a null callback the call must simply return.
    EnumSkins(nullptr, qApp); // no callback: nothing
}

TEST(SkinsTest, EveryTextIsReadableInEveryStyle)
{
    QList<int> logColours;
    // Collects every default log colour from DccDefault up to ColourCount, then adds the DCC
    // options colour, so each pane is checked against all of them.
    for (int c = AppSettings::DccDefault; c < AppSettings::ColourCount; ++c)
        logColours << AppSettings::ColourDefault(static_cast<AppSettings::Colour>(c));
    logColours << AppSettings::DefaultDccOptionsColour;
    for (const QString &name : kCarried) {
        SCOPED_TRACE(name.toStdString());
        const Skins::TColours colours = Skins::Colours(name);
        for (const auto &[text, background] : kTextPairs) {
            const QColor fg = colours.value(QLatin1String(text));
            const QColor bg = colours.value(QLatin1String(background));
            // An invalid colour would make the contrast meaningless, so a missing role ends the
            // test at once.
            ASSERT_TRUE(fg.isValid() && bg.isValid()) << text << " on " << background;
            EXPECT_GE(contrast(fg, bg), 4.5) << text << " on " << background;
        }
        // The log and the option editors keep their own colours on a dark pane.
        for (int value : logColours)
            EXPECT_GE(contrast(TColor::toQColor(value), colours.value(QStringLiteral("LogBase"))), 4.5) << value;
    }
    // The system style has no colour table of its own, so its fixed SystemLogBase is checked
    // instead.
    for (int value : logColours)
        EXPECT_GE(contrast(TColor::toQColor(value), Skins::SystemLogBase), 4.5) << "system style, " << value;
}

TEST(SkinsTest, EachStyleLooksDifferent)
{
    QSet<QString> looks;
    for (const QString &name : kCarried) {
        const Skins::TColours colours = Skins::Colours(name);
        // The key joins the two hex names, so two styles collide only when both Window and
        // Highlight match; a collision makes the set smaller than twelve.
        looks.insert(colours.value(QStringLiteral("Window")).name() + colours.value(QStringLiteral("Highlight")).name());
        // Every role the style sheet names is filled in.
        const QString sheet = Skins::StyleSheet(colours);
        EXPECT_FALSE(sheet.contains(QLatin1Char('@'))) << name.toStdString();
    }
    EXPECT_EQ(looks.size(), kCarried.size());
}

TEST(SkinsTest, ApplyingAStyleAndAnUnknownName)
{
    // Applying a style sets the application palette from the style's colour table and installs its
    // style sheet.
    ASSERT_TRUE(ApplySkin(QStringLiteral("Sapphire Kamri")));
    EXPECT_EQ(Skins::Current(), QStringLiteral("Sapphire Kamri"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Skins::Colours(QStringLiteral("Sapphire Kamri")).value(QStringLiteral("Window")));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    QString error;
    // A misspelt name fails, fills the error text and leaves the current style unchanged.
    EXPECT_FALSE(ApplySkin(QStringLiteral("Carbn"), &error));
    EXPECT_EQ(error, QStringLiteral("Style \"Carbn\" not found."));
    EXPECT_EQ(Skins::Current(), QStringLiteral("Sapphire Kamri"));
    // A name that looks like a path is rejected too.
    EXPECT_FALSE(ApplySkin(QStringLiteral("../skins/Carbon")));

    // "Windows", as settings written on Windows name it, is the system style.
    ASSERT_TRUE(ApplySkin(QStringLiteral("Windows")));
    EXPECT_EQ(Skins::Current(), Skins::SystemSkin);
    // The system style installs no menu rules.
    EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("QMenu")));
}

} // namespace
