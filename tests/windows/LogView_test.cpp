/*
 * Drives a shown LogView through its public calls and checks the rows, colours, scroll bars and
 * clipboard text it produces. The fixture keeps the view small, so a few hundred lines overflow
 * it. settle() runs the event loop so the view's row layout catches up before scroll bar values
 * are read. Rows come from lines(), whose text carries the line number, so each row's text shows
 * which appended entry it holds.
 */
#include "app/windows/LogView.h"

#include "app/core/AppSettings.h"
#include "app/windows/LogModel.h"
#include "storage/TkvIniFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetTestApp.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Registering the environment during static initialisation makes the application object exist
// before any fixture builds a widget.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// Builds count entries numbered from from, and both %1 take the same number: lines(3, 2) gives
// Unit3.pas(3) and Unit4.pas(4).
QList<LogEntry> lines(int from, int count, LogLineKind kind = LogLineKind::Default)
{
    QList<LogEntry> batch;
    for (int i = from; i < from + count; ++i)
        batch << LogEntry{QStringLiteral("Unit%1.pas(%1)").arg(i), kind, false, std::nullopt};
    return batch;
}

class LogViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // 300 by 120 pixels holds only a handful of rows, so 200 lines are enough to give the
        // vertical bar a maximum above zero.
        m_view.resize(300, 120);
        m_view.show();
    }
    QScrollBar *bar() { return m_view.verticalScrollBar(); }
    // The view lays its rows out a moment after they came.
    void settle() { QCoreApplication::processEvents(); }
    QColor colourOf(int row) { return m_view.Model().index(row).data(Qt::ForegroundRole).value<QColor>(); }

    LogView m_view{QStringLiteral("DccOutput")};
};

TEST_F(LogViewTest, FollowsTheEndUnlessTheUserScrolledUp)
{
    m_view.Append(lines(1, 200));
    settle();
    ASSERT_GT(bar()->maximum(), 0);
    EXPECT_EQ(bar()->value(), bar()->maximum());

    // Moving off the bottom stops following, so the 100 lines appended next must leave the value
    // at 10.
    bar()->setValue(10);
    m_view.Append(lines(201, 100));
    settle();
    EXPECT_EQ(bar()->value(), 10);

    // Back at the maximum, following resumes and the bar tracks the new end.
    bar()->setValue(bar()->maximum());
    m_view.Append(lines(301, 100));
    settle();
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(m_view.Model().rowCount(), 400);
    EXPECT_EQ(m_view.Model().Text(399), QStringLiteral("Unit400.pas(400)"));
}

TEST_F(LogViewTest, TheHorizontalScrollReachesTheEndOfTheLongestLine)
{
    m_view.Append(lines(1, 3));
    settle();
    // Three short lines fit in 300 pixels, so there is nothing yet to scroll sideways.
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 0);
    const QString longLine = QStringLiteral("Unit1.pas(3) Hint: H2164 ") + QString(200, QLatin1Char('x'));
    m_view.Append({LogEntry{longLine, LogLineKind::Default, false, std::nullopt}});
    settle();
    const int needed = m_view.fontMetrics().horizontalAdvance(longLine);
    // The visible width plus the scroll range must cover the long line's full pixel width.
    EXPECT_GE(m_view.horizontalScrollBar()->maximum() + m_view.viewport()->width(), needed);
}

TEST_F(LogViewTest, EachLineHasTheColourOfItsKindFromTheSettings)
{
    TkvIniFile ini;
    AppSettings settings(ini);
    // 0x0000FF comes out as red, so the stored colour value keeps red in its lowest byte.
    settings.WriteColour(AppSettings::DccWarning, 0x0000FF); // red
    // An unparsable value for the error colour leaves row 1 with the default error colour, as
    // checked below.
    settings.Options().SetIniValueString(QStringLiteral("OC_DccError"), QStringLiteral("not a number"));
    m_view.Append(lines(1, 1, LogLineKind::Warning) + lines(2, 1, LogLineKind::Error) + lines(3, 1, LogLineKind::Complete));
    // Before SetColours the model shows the LogColours defaults.
    EXPECT_EQ(colourOf(0), QColor::fromRgb(LogColours().Rgb(LogLineKind::Warning)));
    // New colours apply to the lines already shown too.
    m_view.Model().SetColours(LogModel::ReadColours(settings));
    EXPECT_EQ(colourOf(0), QColor(Qt::red));
    EXPECT_EQ(colourOf(1), QColor::fromRgb(LogColours().Rgb(LogLineKind::Error)));
    EXPECT_EQ(colourOf(2), QColor(Qt::white));
}

TEST_F(LogViewTest, CopyCutAndPasteWorkOnWholeLines)
{
    m_view.Append(lines(1, 5));
    const QItemSelectionModel::SelectionFlags select = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    m_view.selectionModel()->select(m_view.Model().index(1), select);
    m_view.selectionModel()->select(m_view.Model().index(3), select);
    // Rows 1 and 3 are copied in row order, joined by one newline with none trailing.
    m_view.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Unit2.pas(2)\nUnit4.pas(4)"));
    m_view.Cut();
    EXPECT_EQ(m_view.toPlainText(), QStringLiteral("Unit1.pas(1)\nUnit3.pas(3)\nUnit5.pas(5)"));
    // After the cut, row 1 holds Unit3; the pasted text is split at CRLF into two lines inserted
    // there, pushing Unit3 down.
    m_view.setCurrentIndex(m_view.Model().index(1));
    QApplication::clipboard()->setText(QStringLiteral("pasted a\r\npasted b"));
    m_view.Paste();
    EXPECT_EQ(m_view.Model().Lines(), (QStringList{"Unit1.pas(1)", "pasted a", "pasted b", "Unit3.pas(3)", "Unit5.pas(5)"}));
    EXPECT_EQ(m_view.Model().Kind(1), LogLineKind::Default);
}

TEST_F(LogViewTest, TheOldestLinesGoWhenTheLogIsFull)
{
    m_view.Model().SetMaxLines(100);
    m_view.Append(lines(1, 100));
    EXPECT_EQ(m_view.Model().rowCount(), 100);
    // The 101st line overflows the limit of 100: the oldest 11 go, leaving 90 rows that start at
    // Unit12.
    m_view.Append(lines(101, 1));
    // A tenth goes at once, so that not every line costs a removal.
    EXPECT_EQ(m_view.Model().rowCount(), 90);
    EXPECT_EQ(m_view.Model().Text(0), QStringLiteral("Unit12.pas(12)"));
    m_view.Clear();
    EXPECT_TRUE(m_view.IsEmpty());
}

} // namespace
