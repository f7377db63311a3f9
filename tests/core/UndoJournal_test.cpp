/*
 * Checks RegistrySnapshot and UndoJournal against a registry seeded from kRegistry. A snapshot
 * takes chosen keys. ChangedIn keeps only the values that differ, with their earlier contents. The
 * snapshot survives JSON and puts those values back. UndoJournal.Record snapshots the keys for a
 * change, runs the change and keeps the difference in a JSON file, so the last change can be
 * undone after a restart, but only in the prefix that made it. A journal file that cannot be read
 * is left untouched, while changes made during that run can still be undone.
 */
#include "app/core/RegistrySnapshot.h"
#include "app/core/UndoJournal.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTool.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Seed registry in the prefix's text format: a key with RootDir, Known Packages with a plain and a
// typed value (the typed one reads back as ExpandSz), and a package cache key with binary and
// dword values.
const QByteArray kRegistry = R"([Software\\Borland\\Delphi\\7.0] 1700000000
"RootDir"="C:\\D7\\"

[Software\\Borland\\Delphi\\7.0\\Known Packages] 1700000000
"C:\\Bpl\\A.bpl"="A"
"C:\\Bpl\\B.bpl"=str(2):"%BDS%\\b"

[Software\\Borland\\Delphi\\7.0\\Package Cache\\B.bpl] 1700000000
"Data"=hex:01,02,03
"Version"=dword:00000007
)";

const QString kD7 = QStringLiteral("Software\\Borland\\Delphi\\7.0");
const QString kKnown = kD7 + QStringLiteral("\\Known Packages");
const QString kCacheB = kD7 + QStringLiteral("\\Package Cache\\B.bpl");
// This key does not exist in the seed, so snapshots record it as absent.
const QString kCacheNew = kD7 + QStringLiteral("\\Package Cache\\New.bpl");

// Lines of a restore's report.
QString restored(const QString &what)
{
    return QStringLiteral(u"恢复 ") + what;
}

QString deleted(const QString &what)
{
    return QStringLiteral(u"删除 ") + what;
}

RegistryValue sz(const QString &text)
{
    // Stores the UTF-16 units including the terminating zero, e.g. "A2" becomes 3 units and 6
    // bytes.
    QByteArray data(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
    return RegistryValue{RegistryValue::Sz, data};
}

class UndoJournalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_prefix.makeFolder(QStringLiteral("C:\\D7\\Bin"));
        m_prefix.writeFile(QStringLiteral("C:\\Bpl\\New.bpl"), "MZ");
    }

    RegistryBackend &registry() { return m_prefix.registry(); }
    QString journalFile() const { return m_dir.path() + QStringLiteral("/RegistryUndo.json"); }
    QByteArray journalBytes() const
    {
        QFile file(journalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Adds New.bpl to Known Packages, recorded in the journal.
    void addNew(UndoJournal &journal, TkvDelphiTool &tool)
    {
        // Record takes the package keys before the action runs, then keeps what differs afterwards
        // as this change's undo data.
        journal.Record(tool, UndoJournal::PackageKeys(tool, {QStringLiteral("C:\\Bpl\\New.bpl")}), QStringLiteral("add"),
                       [&] { ASSERT_TRUE(tool.AddPackage(QStringLiteral("C:\\Bpl\\New.bpl"), QStringLiteral("New"))); });
    }

    // Each test gets a freshly seeded prefix and its own temporary folder for the journal file.
    TestPrefix m_prefix{kRegistry};
    QTemporaryDir m_dir;
};

TEST_F(UndoJournalTest, SnapshotKeepsExactlyWhatChangedAndPutsItBack)
{
    const QStringList keys{kKnown, kCacheB, kCacheNew};
    const RegistrySnapshot before = RegistrySnapshot::Take(registry(), keys);
    ASSERT_EQ(before.Keys().size(), 3);
    // The third key, kCacheNew, was missing when the snapshot was taken, and this is recorded.
    EXPECT_FALSE(before.Keys()[2].Existed);

    // Nothing changed yet.
    EXPECT_TRUE(before.ChangedIn(registry()).IsEmpty());

    // Covers each kind of edit: changing a value, deleting a value, adding a value, removing a
    // whole key and creating a new key.
    ASSERT_TRUE(registry().setValue(kKnown, "C:\\Bpl\\A.bpl", sz("A2")));
    ASSERT_TRUE(registry().deleteValue(kKnown, "C:\\Bpl\\B.bpl"));
    ASSERT_TRUE(registry().setValue(kKnown, "C:\\Bpl\\C.bpl", sz("C")));
    ASSERT_TRUE(registry().deleteValue(kCacheB, "Data"));
    ASSERT_TRUE(registry().deleteValue(kCacheB, "Version"));
    ASSERT_TRUE(registry().deleteKey(kCacheB));
    ASSERT_TRUE(registry().setValue(kCacheNew, "Version", sz("1")));

    // Only changed values are kept, each with its earlier content; std::nullopt means the value
    // did not exist before.
    const RegistrySnapshot changed = before.ChangedIn(registry());
    ASSERT_EQ(changed.Keys().size(), 3);
    const RegistryKeyRecord &known = changed.Keys()[0];
    EXPECT_FALSE(known.Whole);
    ASSERT_EQ(known.Values.size(), 3);
    EXPECT_EQ(known.Values[0], (RegistryValueRecord{"C:\\Bpl\\A.bpl", sz("A")}));
    EXPECT_EQ(known.Values[1].Value->type, RegistryValue::ExpandSz);
    EXPECT_EQ(known.Values[2], (RegistryValueRecord{"C:\\Bpl\\C.bpl", std::nullopt}));
    EXPECT_EQ(changed.Keys()[1].Values.size(), 2);
    EXPECT_EQ(changed.Keys()[2], (RegistryKeyRecord{kCacheNew, false, false, {{"Version", std::nullopt}}}));

    // Through the journal's own form and back.
    QString error;
    const auto reread = RegistrySnapshot::FromJson(changed.ToJson(), &error);
    ASSERT_TRUE(reread) << error.toStdString();
    EXPECT_EQ(*reread, changed);

    QStringList done;
    // Restore puts each recorded value back or deletes it, then deletes keys that did not exist
    // before; done receives one report line per step, in that order.
    ASSERT_TRUE(reread->Restore(registry(), &done));
    EXPECT_EQ(RegistrySnapshot::Take(registry(), keys), before);
    EXPECT_FALSE(registry().keyExists(kCacheNew));
    EXPECT_EQ(done, (QStringList{restored(kKnown + "\\C:\\Bpl\\A.bpl"), restored(kKnown + "\\C:\\Bpl\\B.bpl"),
                                 deleted(kKnown + "\\C:\\Bpl\\C.bpl"), restored(kCacheB + "\\Data"),
                                 restored(kCacheB + "\\Version"), deleted(kCacheNew + "\\Version"), deleted(kCacheNew)}));

    // A second restore finds nothing to do.
    ASSERT_TRUE(reread->Restore(registry(), &done));
    // done is refilled on each call, so it is empty when nothing differs.
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(UndoJournalTest, TheLastChangeSurvivesARestartAndUndoEmptiesTheJournal)
{
    // A tool for the version-table row, working on this prefix's host.
    TkvDelphiTool tool(DelphiVersionTable::Row(Delphi7), m_prefix.host());
    {
        // The inner scope ends this journal object, so reopening below reads only what was written
        // to the file.
        UndoJournal journal(journalFile());
        EXPECT_FALSE(journal.Last());
        addNew(journal, tool);
        // A change that altered nothing is no change: the add stays the last one.
        journal.Record(tool, UndoJournal::ExpertKeys(tool), QStringLiteral("nothing"), [] {});
        ASSERT_TRUE(journal.Last());
        EXPECT_EQ(journal.Last()->What, QStringLiteral("add"));
        EXPECT_TRUE(journal.Problem().isEmpty());
    }

    UndoJournal reopened(journalFile());
    const std::optional<UndoEntry> last = reopened.Last();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->Complete);
    EXPECT_EQ(last->VersionName, QStringLiteral("Delphi 7"));
    EXPECT_EQ(last->Prefix, m_prefix.path());
    // The undo data holds only New.bpl, as absent, since that is all the add changed.
    EXPECT_EQ(last->Before.Keys(), (QList<RegistryKeyRecord>{{kKnown, true, false, {{"C:\\Bpl\\New.bpl", std::nullopt}}}}));

    // Another prefix is not touched.
    TestPrefix other(kRegistry);
    QString error;
    // The recorded prefix differs from this one, so Undo fails with an error that names the
    // recorded prefix, and the other registry keeps its values.
    EXPECT_FALSE(reopened.Undo(*other.host(), nullptr, &error));
    EXPECT_TRUE(error.contains(m_prefix.path())) << error.toStdString();
    EXPECT_TRUE(other.registry().value(kKnown, "C:\\Bpl\\A.bpl"));

    QStringList done;
    // Undo deletes the added value and removes the change both from memory and from the file, as
    // the fresh reader below shows.
    ASSERT_TRUE(reopened.Undo(*m_prefix.host(), &done, &error)) << error.toStdString();
    EXPECT_EQ(done, QStringList{deleted(kKnown + "\\C:\\Bpl\\New.bpl")});
    EXPECT_FALSE(registry().value(kKnown, "C:\\Bpl\\New.bpl"));
    EXPECT_FALSE(reopened.Last());
    EXPECT_FALSE(UndoJournal(journalFile()).Last());
}

TEST_F(UndoJournalTest, AChangeACrashLeftOpenRestoresItsWholeKeys)
{
    const RegistrySnapshot before = RegistrySnapshot::Take(registry(), {kKnown});
    // A hand-written journal entry marked incomplete, holding a full snapshot of Known Packages,
    // as if the app stopped during the change.
    const QJsonObject change{{"what", "add"},         {"prefix", m_prefix.path()}, {"rootKey", kD7},
                             {"versionName", "Delphi 7"}, {"time", ""},            {"complete", false},
                             {"keys", before.ToJson()}};
    const QJsonObject journal{{"format", "zemblar-registry-undo"}, {"version", 1}, {"changes", QJsonArray{change}}};
    TestPrefix::writeHostFile(journalFile(), QJsonDocument(journal).toJson());
    // Changes made after the snapshot and absent from it; undoing an incomplete change must still
    // remove both of them.
    ASSERT_TRUE(registry().setValue(kKnown, "C:\\Bpl\\Stray.bpl", sz("half done")));
    ASSERT_TRUE(registry().deleteValue(kKnown, "C:\\Bpl\\A.bpl"));

    UndoJournal reopened(journalFile());
    ASSERT_TRUE(reopened.Last());
    EXPECT_FALSE(reopened.Last()->Complete);
    QString error;
    ASSERT_TRUE(reopened.Undo(*m_prefix.host(), nullptr, &error)) << error.toStdString();
    // The whole key is brought back to its snapshot state, including the stray value.
    EXPECT_EQ(RegistrySnapshot::Take(registry(), {kKnown}), before);
}

TEST_F(UndoJournalTest, AJournalThatCannotBeReadIsNeverWrittenOver)
{
    const RegistrySnapshot known = RegistrySnapshot::Take(registry(), {kKnown});
    // Corrupts the data field of the first value, so the journal parses as JSON but fails when its
    // values are decoded.
    QJsonObject badBase64 = known.ToJson().at(0).toObject();
    QJsonArray values = badBase64.value("values").toArray();
    QJsonObject value = values.at(0).toObject();
    value.insert("data", "not base64 !");
    values.replace(0, value);
    badBase64.insert("values", values);
    const auto journalWith = [&](const QJsonArray &keys) {
        const QJsonObject change{{"what", "x"}, {"prefix", m_prefix.path()}, {"rootKey", kD7}, {"versionName", "Delphi 7"},
                                 {"complete", true}, {"keys", keys}};
        return QJsonDocument(QJsonObject{{"format", "zemblar-registry-undo"}, {"version", 1}, {"changes", QJsonArray{change}}})
            .toJson();
    };
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"cut off", journalWith(known.ToJson()).chopped(10)},
        {"not a journal", "{\"format\": \"something else\", \"version\": 1, \"changes\": []}"},
        {"a later version", "{\"format\": \"zemblar-registry-undo\", \"version\": 2, \"changes\": []}"},
        {"bad value data", journalWith(QJsonArray{badBase64})},
        {"key without path", journalWith(QJsonArray{QJsonObject{{"existed", true}, {"whole", true}, {"values", QJsonArray()}}})},
        {"binary junk", QByteArray("\x00\xff\x10 garbage", 12)},
    };
    TkvDelphiTool tool(DelphiVersionTable::Row(Delphi7), m_prefix.host());
    for (const auto &c : cases) {
        TestPrefix::writeHostFile(journalFile(), c.content);
        UndoJournal journal(journalFile());
        // The problem message names the file, and no earlier change is offered for undo.
        EXPECT_TRUE(journal.Problem().contains(journalFile())) << c.name;
        EXPECT_FALSE(journal.Last()) << c.name;

        // Changes are still undoable for this run, and the file keeps its bytes.
        addNew(journal, tool);
        EXPECT_EQ(journalBytes(), c.content) << c.name;
        QString error;
        EXPECT_TRUE(journal.Undo(*m_prefix.host(), nullptr, &error)) << c.name << error.toStdString();
        EXPECT_EQ(journalBytes(), c.content) << c.name;
        EXPECT_FALSE(registry().value(kKnown, "C:\\Bpl\\New.bpl")) << c.name;
    }

    // Something that is no file at all is refused without being opened.
    QFile::remove(journalFile());
    // A folder at the journal path is reported as a folder instead of being read.
    ASSERT_TRUE(QDir().mkpath(journalFile()));
    EXPECT_TRUE(UndoJournal(journalFile()).Problem().contains(QStringLiteral("folder"))) << UndoJournal(journalFile()).Problem().toStdString();
}

TEST_F(UndoJournalTest, KeysOfEachKindOfChange)
{
    TkvDelphiTool tool(DelphiVersionTable::Row(Delphi7), m_prefix.host());
    // Known Packages appears once. The two spellings of X.bpl share one cache key, named by the
    // first spelling. The empty path adds no key.
    EXPECT_EQ(UndoJournal::PackageKeys(tool, {"C:\\A\\X.bpl", "D:\\B\\x.BPL", ""}),
              (QStringList{kKnown, kD7 + "\\Package Cache\\X.bpl"}));
    // Installing adds the Library key and its three platform subkeys to the package keys.
    EXPECT_EQ(UndoJournal::InstallKeys(tool, "C:\\A\\X.bpl"),
              (QStringList{kKnown, kD7 + "\\Package Cache\\X.bpl", kD7 + "\\Library", kD7 + "\\Library\\Win32",
                           kD7 + "\\Library\\Win64", kD7 + "\\Library\\OSX32"}));
    EXPECT_EQ(UndoJournal::ReopenKeys(tool), (QStringList{kD7 + "\\Closed Projects", kD7 + "\\Closed Files"}));
}

} // namespace
