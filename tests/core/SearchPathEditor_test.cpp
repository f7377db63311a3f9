/*
 * Checks SearchPathEditor, which opens one of BuildOptions' indexed search paths as rows, edits
 * them and writes them back on Accept. Open splits the text on ';' and skips empty entries. Add
 * accepts only folders that exist in the prefix; a missing one gets a warning prompt and a sound.
 * Accept joins the rows: a single row is written bare, while two or more rows each end in ';'. The
 * fixture creates C:\A and C:\B before each test.
 */
#include "app/core/BuildOptions.h"
#include "app/core/SearchPathEditor.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"

#include <gtest/gtest.h>

namespace {

class SearchPathEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Add checks that a folder exists, so these folders are created in the test prefix first.
        m_prefix.makeFolder(QStringLiteral("C:\\A"));
        m_prefix.makeFolder(QStringLiteral("C:\\B"));
    }
    SearchPathEditor &editor() { return m_app.ctx().PathEditor(); }
    BuildOptions &build() { return m_app.ctx().Build(); }

    // m_prefix must stay declared before m_app, because members are built in declaration order and
    // m_app's initializer reads m_prefix.path().
    TestPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
};

TEST_F(SearchPathEditorTest, RoundTripOfTwoFoldersWithAnEmptyEntryBetween)
{
    build().SetSearchPath(1, QStringLiteral("C:\\A;;$(BDS)\\lib"));
    // Open does not check whether entries exist, so the $(BDS) entry is loaded as written, and the
    // empty middle entry yields no row.
    editor().Open(1);
    EXPECT_EQ(editor().Rows(), (QStringList{"C:\\A", "$(BDS)\\lib"}));
    editor().Accept();
    // Two rows, so each ends in ';' and the result differs from the input text.
    EXPECT_EQ(build().SearchPath(1), QStringLiteral("C:\\A;$(BDS)\\lib;"));
    // Only the opened index is written; index 0 stays empty.
    EXPECT_EQ(build().SearchPath(0), QString());
}

TEST_F(SearchPathEditorTest, AddsOnlyExistingFoldersAndJoinsByTheRowCount)
{
    editor().Open(0);
    EXPECT_TRUE(editor().Rows().isEmpty());
    EXPECT_FALSE(editor().Add(QStringLiteral("C:\\Missing")));
    EXPECT_EQ(m_app.prompter().transcript(),
              QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"路径不正确."), mtWarning)});
    // The failed add also plays sound 2, recorded by the test app's sound log.
    EXPECT_EQ(m_app.sounds().played(), QList<quint8>{2});

    EXPECT_TRUE(editor().Add(QStringLiteral("C:\\A")));
    editor().Accept();
    EXPECT_EQ(build().SearchPath(0), QStringLiteral("C:\\A")); // one row: no ";"

    // A host-side path to an existing folder is accepted too and kept in host form.
    EXPECT_TRUE(editor().Add(m_prefix.host(QStringLiteral("C:\\B"))));
    // An out-of-range row index is ignored, so the list still has two rows before the next remove.
    editor().Remove(5); // no such row
    editor().Remove(0);
    EXPECT_EQ(editor().Rows(), QStringList{m_prefix.host(QStringLiteral("C:\\B"))});
    editor().Clear();
    editor().Accept();
    EXPECT_EQ(build().SearchPath(0), QString()); // an emptied list empties the path
}

} // namespace
