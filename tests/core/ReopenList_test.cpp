/*
 * Checks ReopenList, which keeps recent paths in the "Reopens" section of a TkvIniFile. The newest
 * path goes on top. The list holds at most MaxItems, and the oldest path falls off when it is
 * full. A path already listed, by exact text, is refused and emits no changed signal.
 */
#include "app/core/ReopenList.h"

#include "storage/TkvIniFile.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QString path(int n)
{
    // Builds one distinct list item per number, e.g. 7 gives C:\Nbr\P7.NBR.
    return QStringLiteral("C:\\Nbr\\P%1.NBR").arg(n);
}

TEST(ReopenListTest, NewestOnTopAndTheEleventhDropsTheBottomItem)
{
    TkvIniFile ini;
    ReopenList list(ini);
    for (int n = 1; n <= 10; ++n)
        ASSERT_TRUE(list.Add(path(n)));
    EXPECT_EQ(list.Items().first(), path(10));
    EXPECT_EQ(list.Items().last(), path(1));

    // The list is already full here, so this add must push path(1) off the bottom: the first item
    // becomes path(11) and the last becomes path(2).
    EXPECT_TRUE(list.Add(path(11)));
    ASSERT_EQ(list.Items().size(), ReopenList::MaxItems);
    EXPECT_EQ(list.Items().first(), path(11));
    EXPECT_EQ(list.Items().last(), path(2));

    // The dropped path keeps its line; every line holds ".NBR".
    const TkvIniSection *reopens = ini.GetSection(ini.GetSectionIndex(QStringLiteral("Reopens")));
    // Eleven lines remain because trimming the visible list does not remove the ini line of the
    // dropped path.
    ASSERT_EQ(reopens->GetCount(), 11);
    EXPECT_EQ(reopens->GetIniValueString(path(1)), QStringLiteral(".NBR"));
}

TEST(ReopenListTest, APathAlreadyListedChangesNothing)
{
    TkvIniFile ini;
    ReopenList list(ini);
    list.Add(path(1));
    list.Add(path(2));
    int changes = 0;
    // Connected only after the two setup adds, so only the duplicate add below could raise the
    // count.
    QObject::connect(&list, &ReopenList::changed, [&] { ++changes; });
    EXPECT_FALSE(list.Add(path(1)));
    EXPECT_EQ(list.Items(), (QStringList{path(2), path(1)}));
    EXPECT_EQ(changes, 0);
    // Exact text: another spelling is another item.
    EXPECT_TRUE(list.Add(path(1).toLower()));
}

} // namespace
