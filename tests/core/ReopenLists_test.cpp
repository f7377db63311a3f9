#include "app/core/ReopenLists.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// What a reopen entry shows, and which file the prune looks for.
struct EntryCase
{
    const char *entry;
    const char *caption;
    const char *path;
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << '"' << c.entry << '"';
}

class ReopenEntryTest : public testing::TestWithParam<EntryCase>
{
};

TEST_P(ReopenEntryTest, CaptionAndPath)
{
    const EntryCase &c = GetParam();
    const QString entry = QString::fromUtf8(c.entry);
    EXPECT_EQ(ReopenLists::Caption(entry), QString::fromUtf8(c.caption));
    EXPECT_EQ(ReopenLists::EntryPath(entry), QString::fromUtf8(c.path));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReopenEntryTest,
    testing::Values(
        // The path in apostrophes as the second field shows bare.
        EntryCase{"App.dpr,'C:\\Src\\App.dpr',0,0,1", "C:\\Src\\App.dpr", "C:\\Src\\App.dpr"},
        // No comma: an empty row; the entry itself names the file.
        EntryCase{"C:\\Src\\Old.pas", "", "C:\\Src\\Old.pas"},
        // A comma inside the quoted path cuts the caption, not the path.
        EntryCase{"A,'C:\\My, Work\\A.dpr',0", "C:\\My", "C:\\My, Work\\A.dpr"},
        // A doubled apostrophe stands for one; the caption drops every apostrophe.
        EntryCase{"B,'C:\\O''Neil\\B.pas',0", "C:\\ONeil\\B.pas", "C:\\O'Neil\\B.pas"},
        // A second field without apostrophes; a quote that never ends names nothing.
        EntryCase{"C,C:\\Plain\\C.pas,1", "C:\\Plain\\C.pas", "C:\\Plain\\C.pas"},
        EntryCase{"D,'C:\\Open", "C:\\Open", ""},
        EntryCase{"", "", ""}));

} // namespace
