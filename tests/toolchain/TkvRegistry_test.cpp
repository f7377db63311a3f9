/*
 * Tests TkvRegistryRoot and TkvRegistryKey over a WineRegistryBackend that reads a user.reg in a
 * temporary folder. The cases cover typed reads, writes that create keys and the text they leave
 * in the file, deletes, and clearing. They also cover writes refused on a damaged file and when a
 * key object reads the file again. Each test starts from the UserReg text, which SetUp writes
 * after the backend and root already exist. Those two take only the file's path, so they do not
 * need the file yet.
 */
#include "platform/WineRegistryBackend.h"
#include "toolchain/TkvRegistryKey.h"
#include "toolchain/TkvRegistryRoot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// user.reg text as Wine writes it, with backslashes doubled and quotes escaped. It holds values of
// several types: dword, str(2), str(7), plain strings, hex, a hex(4) only two bytes long, and a
// string with a NUL inside.
const QByteArray UserReg = "WINE REGISTRY Version 2\n"
                           ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
                           "\n"
                           "#arch=win64\n"
                           "\n"
                           "[Software\\\\Borland\\\\Delphi\\\\7.0] 1700000100\n"
                           "#time=1da17480207ca00\n"
                           "\"Count\"=dword:0000002a\n"
                           "\"Expanded\"=str(2):\"%WINDIR%\\\\x\"\n"
                           "\"Minus\"=dword:ffffffff\n"
                           "\"Multi\"=str(7):\"a\\0b\\0\"\n"
                           "\"Number\"=\"5\"\n"
                           "\"Padded\"=\" \\tC:\\\\Delphi7 \\r\\n\"\n"
                           "\"Raw\"=hex:01,02,03\n"
                           "\"Short\"=hex(4):01,02\n"
                           "\"WithNul\"=\"left\\0right\"\n"
                           "\n"
                           "[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Known Packages] 1700000101\n"
                           "#time=1da174802a06080\n"
                           "\"$(DELPHI)\\\\Bin\\\\dclstd70.bpl\"=\"Borland Standard Components\"\n";

const QString Delphi7 = QStringLiteral("Software\\Borland\\Delphi\\7.0");

class TkvRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        QFile file(userReg());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(UserReg);
        file.close();
    }

    QString userReg() const { return m_prefix.filePath("user.reg"); }
    QByteArray readUserReg() const
    {
        QFile file(userReg());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_prefix;
    // m_prefix is declared first, so the temporary folder exists when userReg() builds the
    // backend's path.
    std::shared_ptr<WineRegistryBackend> m_backend = std::make_shared<WineRegistryBackend>(userReg());
    TkvRegistryRoot m_root{m_backend};
};

} // namespace

TEST_F(TkvRegistryTest, TypedReadsTakeOnlyTheirOwnType)
{
    const IkvRegistryKeyPtr key = m_root.OpenKey(Delphi7);
    struct Row
    {
        const char *name;
        QString str;
        int integer;
        QByteArray bin;
    };
    // Each value answers only the read of its own type: Count's dword 0x2a gives 42, and Minus's
    // ffffffff gives -1 as a signed 32-bit value. The str(2) and str(7) values are not plain
    // strings, so they read as empty.
    const Row rows[] = {
        {"Count", QString(), 42, QByteArray()},
        {"Minus", QString(), -1, QByteArray()},
        {"Expanded", QString(), 0, QByteArray()},
        {"Multi", QString(), 0, QByteArray()},
        {"Number", QStringLiteral("5"), 0, QByteArray()},
        // Cut at the first NUL, trimmed of everything up to U+0020 at both ends.
        {"Padded", QStringLiteral("C:\\Delphi7"), 0, QByteArray()},
        {"WithNul", QStringLiteral("left"), 0, QByteArray()},
        {"Raw", QString(), 0, QByteArray("\x01\x02\x03")},
        {"Short", QString(), 0, QByteArray()},
        {"Missing", QString(), 0, QByteArray()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(key->GetStrValue(row.name), row.str);
        // A hex(4) of two bytes is not a dword, so Short reads as 0.
        EXPECT_EQ(key->GetIntValue(row.name), row.integer);
        EXPECT_EQ(key->GetBinValue(row.name), row.bin);
        // ValueExists is true for every present value, whatever its type.
        EXPECT_EQ(key->ValueExists(row.name), QByteArray(row.name) != "Missing");
    }
    // A key that is not in the file gives empty reads and no names.
    const IkvRegistryKeyPtr missing = m_root.OpenKey("Software\\Nowhere");
    EXPECT_EQ(missing->GetStrValue("Count"), QString());
    EXPECT_EQ(missing->GetIntValue("Count"), 0);
    EXPECT_TRUE(missing->GetNames().isEmpty());
    EXPECT_FALSE(missing->ValueExists("Count"));
}

TEST_F(TkvRegistryTest, WritingToAMissingKeyCreatesIt)
{
    const QString experts = Delphi7 + "\\Experts";
    EXPECT_FALSE(m_root.KeyExists(experts));
    const IkvRegistryKeyPtr key = m_root.OpenKey(experts);
    EXPECT_TRUE(key->SetStrValue("MyExpert", "C:\\Experts\\My.dll"));
    EXPECT_TRUE(key->SetIntValue("Flags", -2));
    EXPECT_TRUE(key->SetBinValue("Blob", QByteArray("\x00\xff", 2)));

    // Key paths match without regard to case, and so do value names.
    EXPECT_TRUE(m_root.KeyExists("software\\borland\\delphi\\7.0\\EXPERTS"));
    // Names come back in alphabetical order, not in the order they were written.
    EXPECT_EQ(key->GetNames(), QStringList({"Blob", "Flags", "MyExpert"}));
    EXPECT_EQ(key->GetStrValue("myexpert"), "C:\\Experts\\My.dll");
    EXPECT_EQ(key->GetIntValue("Flags"), -2);
    EXPECT_EQ(key->GetBinValue("Blob"), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(readUserReg().contains("[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Experts] "));
    // -2 is stored as dword fffffffe, values appear in name order, and backslashes are doubled.
    EXPECT_TRUE(readUserReg().contains("\"Flags\"=dword:fffffffe\n\"MyExpert\"=\"C:\\\\Experts\\\\My.dll\"\n"));

    // A second key object on the same key sees the same values.
    TkvRegistryKey other(m_backend, RegistryHive::CurrentUser, experts.toUpper());
    // A key object on the upper-cased path finds the same key, and "flags" finds Flags.
    EXPECT_EQ(other.GetIntValue("flags"), -2);
}

TEST_F(TkvRegistryTest, DeletesReportWhetherTheyDeletedSomething)
{
    const IkvRegistryKeyPtr key = m_root.OpenKey(Delphi7);
    // ValueDelete returns false when nothing was removed, and matches names without regard to
    // case.
    EXPECT_FALSE(key->ValueDelete("Missing"));
    EXPECT_TRUE(key->ValueDelete("number"));
    EXPECT_FALSE(key->ValueExists("Number"));
    EXPECT_FALSE(m_root.OpenKey("Software\\Nowhere")->ValueDelete("x"));

    // DeleteKey refuses a key that has a subkey and keeps its values.
    EXPECT_FALSE(m_root.DeleteKey(Delphi7)) << "it has a subkey";
    EXPECT_TRUE(m_root.KeyExists(Delphi7));
    EXPECT_EQ(key->GetIntValue("Count"), 42);
    EXPECT_FALSE(m_root.DeleteKey("Software\\Nowhere"));
    EXPECT_TRUE(m_root.DeleteKey(Delphi7 + "\\Known Packages"));
    EXPECT_FALSE(m_root.KeyExists(Delphi7 + "\\Known Packages"));
    // Once its only subkey is gone, the key can be deleted.
    EXPECT_TRUE(m_root.DeleteKey(Delphi7));
    EXPECT_FALSE(m_root.KeyExists(Delphi7));
}

TEST_F(TkvRegistryTest, ClearValueEmptiesTheKeyButKeepsIt)
{
    const IkvRegistryKeyPtr key = m_root.OpenKey(Delphi7);
    // Delphi 7's key holds nine values in UserReg.
    EXPECT_EQ(key->GetNames().size(), 9);
    // ClearValue removes values only; the key and its Known Packages subkey stay.
    key->ClearValue();
    EXPECT_TRUE(key->GetNames().isEmpty());
    EXPECT_TRUE(m_root.KeyExists(Delphi7));
    EXPECT_EQ(m_root.OpenKey(Delphi7 + "\\Known Packages")->GetNames().size(), 1);
}

TEST_F(TkvRegistryTest, FailedWritesReturnTheirReason)
{
    QFile file(userReg());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // An unterminated string line keeps the file from being read to its end.
    file.write("\"Broken\"=\"no end\n");
    file.close();
    const QByteArray damaged = readUserReg();

    const IkvRegistryKeyPtr key = m_root.OpenKey(Delphi7);
    // The write is refused with its reason, the old value stays readable, and the file is
    // unchanged byte for byte.
    const RegistryResult result = key->SetStrValue("Number", "6");
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error().contains("could not be read completely")) << result.error().toStdString();
    EXPECT_EQ(key->GetStrValue("Number"), "5");
    EXPECT_EQ(readUserReg(), damaged);
}

TEST_F(TkvRegistryTest, AKeyObjectLooksAtTheFileOnceAndANewOneSeesLaterChanges)
{
    const IkvRegistryKeyPtr opened = m_root.OpenKey(Delphi7);
    ASSERT_EQ(opened->GetStrValue("Number"), "5");

    // Another program changes user.reg.
    QByteArray changed = UserReg;
    changed.replace("\"Number\"=\"5\"", "\"Number\"=\"6\"");
    QFile file(userReg());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(changed);
    file.close();

    // Reading a key's values checks the file once, when the key object first reads.
    EXPECT_EQ(opened->GetStrValue("Number"), "5");
    // A new key object reads the file afresh and sees 6.
    EXPECT_EQ(m_root.OpenKey(Delphi7)->GetStrValue("Number"), "6");
    // A change through the old object is made on the file as it is now.
    EXPECT_TRUE(opened->SetStrValue("Added", "1"));
    // After its own write, the old object holds the file as it is now, so it sees 6 as well.
    EXPECT_EQ(opened->GetStrValue("Number"), "6");
    EXPECT_EQ(opened->GetStrValue("Added"), "1");
}
