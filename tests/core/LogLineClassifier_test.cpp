#include "app/core/LogColours.h"
#include "app/core/LogLineClassifier.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using K = LogLineKind;

struct Step
{
    const char *line;
    std::optional<K> kind; // nothing: the line is ignored
    bool completes = false;
};

// One run of the compiler, line by line, with the kind each line is shown in.
TEST(LogLineClassifier, FirstMarkerWinsAndUnmarkedLinesKeepTheColourInForce)
{
    const Step run[] = {
        {"Embarcadero Delphi for Win32 compiler version 23.0", K::Default},
        {"", std::nullopt},
        {"Unit1.pas(42)", K::Default},
        {"Unit1.pas(25) Warning: W1000 Symbol 'x' is deprecated", K::Warning},
        {"  continued text of that warning", K::Warning},
        {"Unit1.pas(30) Error: E2003 Undeclared identifier: 'y'", K::Error},
        {"x Error: and Warning: both", K::Warning}, // the table's order, not the text's
        {"Fatal: F2063 Could not compile used unit 'Unit1.pas'", K::Fatal},
        {"Error: error: lower case is no marker", K::Error},
        {"warning: lower case is no marker", K::Error},
        {"1234 lines, 0.45 seconds, 12345 bytes code, 1234 bytes data.", K::Complete, true},
        {"after the summary", K::Complete},
    };
    LogLineClassifier classifier;
    classifier.StartRun();
    for (const Step &step : run) {
        const auto line = classifier.Classify(QString::fromUtf8(step.line));
        ASSERT_EQ(line.has_value(), step.kind.has_value()) << step.line;
        if (!line)
            continue;
        EXPECT_EQ(line->Kind, *step.kind) << step.line;
        EXPECT_EQ(line->Completes, step.completes) << step.line;
    }
    EXPECT_TRUE(classifier.RunComplete());

    // The next compiler run starts over.
    classifier.StartRun();
    EXPECT_FALSE(classifier.RunComplete());
    EXPECT_EQ(classifier.Classify(QStringLiteral("plain"))->Kind, K::Default);
}

TEST(LogLineClassifier, ShownTextIsTrimmedOfBlanksAndControls)
{
    LogLineClassifier classifier;
    EXPECT_EQ(classifier.Classify(QStringLiteral("\t  Unit1.pas(3) \r"))->Text, QStringLiteral("Unit1.pas(3)"));
    // Blanks only: not empty, so shown as an empty line.
    const auto blank = classifier.Classify(QStringLiteral("   "));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Text, QString());
    // A fatal stopping the run leaves it incomplete.
    classifier.Classify(QStringLiteral("Fatal: F1026 File not found: 'x.dpr'"));
    EXPECT_FALSE(classifier.RunComplete());
}

TEST(LogColours, DefaultsAndPlatformColourToRgb)
{
    const LogColours colours;
    EXPECT_EQ(colours.PlatformColour(K::Default), 16755801u);
    EXPECT_EQ(colours.Rgb(K::Default), 0xFF59ACFFu); // $FFAC59: blue FF, green AC, red 59
    EXPECT_EQ(colours.Rgb(K::Warning), 0xFFFFFF00u); // $00FFFF: yellow
    EXPECT_EQ(colours.Rgb(K::Error), 0xFFFF0000u);   // $0000FF: red
    EXPECT_EQ(colours.Rgb(K::Fatal), 0xFFEB13ECu);
    EXPECT_EQ(colours.Rgb(K::Complete), 0xFFFFFFFFu);
    EXPECT_EQ(LogColours::ToRgb(0xFF000008u), 0xFF080000u); // the system-colour byte is dropped

    QStringList keys;
    for (const auto &setting : LogColours::Settings())
        keys.append(QLatin1String(setting.Key));
    EXPECT_EQ(keys, (QStringList{"OC_DccDefault", "OC_DccWarning", "OC_DccError", "OC_DccFatal", "OC_DccComplete"}));
}

} // namespace
