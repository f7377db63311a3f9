/*
 * Drives BuildLogWriter against a real, shown CodePane. Append adds batches of log lines as single
 * undo-free edits, keeps following the end unless the user has scrolled away, and colours each
 * line by its kind. The colours come from ReadColours on AppSettings, and Clear empties the pane.
 */
#include "app/windows/BuildLogWriter.h"

#include "app/core/AppSettings.h"
#include "app/windows/CodePane.h"
#include "storage/TkvIniFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetTestApp.h"

#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// Registered during static initialisation, so the widget application exists before any test runs.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

QList<LogEntry> lines(int from, int count, LogLineKind kind = LogLineKind::Default)
{
    QList<LogEntry> batch;
    for (int i = from; i < from + count; ++i)
        batch << LogEntry{QStringLiteral("Unit%1.pas(%1)").arg(i), kind, false, std::nullopt};
    return batch;
}

class BuildLogWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A small, shown pane makes 200 lines overflow, so the scroll bar gets a non-zero maximum.
        m_pane.resize(300, 120);
        m_pane.show();
    }
    QScrollBar *bar() { return m_pane.verticalScrollBar(); }

    CodePane m_pane{QStringLiteral("DccOutput")};
    // Declared after m_pane, so it is constructed after the pane and destroyed before it.
    BuildLogWriter m_writer{&m_pane};
};

TEST_F(BuildLogWriterTest, FollowsTheEndUnlessTheUserScrolledUp)
{
    m_writer.Append(lines(1, 200));
    EXPECT_EQ(m_pane.document()->blockCount(), 200);
    EXPECT_EQ(m_pane.document()->firstBlock().text(), QStringLiteral("Unit1.pas(1)"));
    EXPECT_GT(bar()->maximum(), 0);
    EXPECT_EQ(bar()->value(), bar()->maximum());

    bar()->setValue(10);
    m_writer.Append(lines(201, 100));
    // Scrolled away from the end, so appending leaves the position alone.
    EXPECT_EQ(bar()->value(), 10);

    bar()->setValue(bar()->maximum());
    m_writer.Append(lines(301, 100));
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(m_pane.document()->lastBlock().text(), QStringLiteral("Unit400.pas(400)"));
    // A batch is one step: nothing to undo.
    EXPECT_FALSE(m_pane.document()->isUndoAvailable());
}

TEST_F(BuildLogWriterTest, EachLineHasTheColourOfItsKindFromTheSettings)
{
    TkvIniFile ini;
    AppSettings settings(ini);
    // 0x0000FF maps to Qt::red, so stored colours keep red in the low byte.
    settings.WriteColour(AppSettings::DccWarning, 0x0000FF); // red
    // A stored value that does not parse makes ReadColours fall back to LogColours' default for
    // errors.
    settings.Options().SetIniValueString(QStringLiteral("OC_DccError"), QStringLiteral("not a number"));
    m_writer.SetColours(BuildLogWriter::ReadColours(settings));
    m_writer.Append(lines(1, 1, LogLineKind::Warning) + lines(2, 1, LogLineKind::Error) + lines(3, 1, LogLineKind::Complete));
    const auto colourOf = [this](int line) {
        return m_pane.document()->findBlockByNumber(line).begin().fragment().charFormat().foreground().color();
    };
    EXPECT_EQ(colourOf(0), QColor(Qt::red));
    EXPECT_EQ(colourOf(1), QColor::fromRgb(LogColours().Rgb(LogLineKind::Error)));
    // The Complete kind is expected to come out white.
    EXPECT_EQ(colourOf(2), QColor(Qt::white));

    m_writer.Clear();
    EXPECT_TRUE(m_pane.document()->isEmpty());
}

} // namespace
