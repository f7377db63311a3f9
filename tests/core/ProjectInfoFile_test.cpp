/*
 * Tests the fixed-size NBR project-info record as it is stored in a test Wine prefix. The tests
 * check the byte layout byte for byte, the per-field byte limits checked before saving, how
 * missing, short, long or odd files are read, and how writing fails. ProjectInfoFields is the
 * editable form; toRecord and fromRecord convert between it and the TNbrProjectInfo record.
 * SaveProjectInfo converts and then writes, WriteProjectInfo writes a record as it is, and
 * ReadProjectInfo fills a record from the start of a file. Texts are encoded in the ANSI code
 * page, so the fixture and some cases set code pages.
 */
#include "app/core/ProjectInfoFile.h"

#include "tests/support/CodePageGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ProjectInfoFileTest : public testing::Test
{
protected:
    // Reads the file at its host path; a missing or unreadable file gives an empty array, so
    // comparisons fail instead of throwing.
    QByteArray bytesOf(const QString &windowsPath) const
    {
        QFile file(m_prefix.host(windowsPath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every field filled with text within its limits; serves both as input and as the expected
    // result of a round trip.
    static ProjectInfoFields sample()
    {
        ProjectInfoFields values;
        values.ProjectPath = QStringLiteral("C:\\Work\\Demo.dpk");
        values.OutputDir = QStringLiteral("C:\\Out");
        values.BplDir = QStringLiteral("C:\\Bpl");
        values.DcpDir = QStringLiteral("C:\\Dcp");
        values.DcuDir = QStringLiteral("C:\\Dcu");
        values.SearchPath32 = QStringLiteral("C:\\Lib32;C:\\Common");
        values.SearchPath64 = QStringLiteral("C:\\Lib64");
        values.SearchPathOsx = QStringLiteral("C:\\LibOsx");
        values.CompilerOptions = {QStringLiteral("-$D+"), QStringLiteral("-GD")};
        values.IsPackage = true;
        values.IdeVersion = DelphiXE2;
        values.PlatformIndex = 1;
        return values;
    }

    TestPrefix m_prefix;
    CodePageGuard m_pages{65001, 1252};
};

TEST_F(ProjectInfoFileTest, RecordIsTheFixedLayoutByteForByte)
{
    // Expected bytes: the record size filled with zeros, and each text stored as a length byte
    // followed by its bytes at a fixed offset. Path fields are 61 bytes apart (1 length byte plus
    // 60 text bytes) and search paths and options are 256 apart (1 plus 255). So options at 1073
    // end at 1328, and the single-byte fields follow at 1329, 1330 and 1331.
    QByteArray expected(TNbrProjectInfo::Size, '\0');
    const auto put = [&expected](int offset, const QByteArray &text) {
        // Texts here are all shorter than 128 bytes, so casting the length to char keeps its
        // value.
        expected[offset] = char(text.size());
        expected.replace(offset + 1, text.size(), text);
    };
    put(0, "C:\\Work\\Demo.dpk");
    put(61, "C:\\Out");
    put(122, "C:\\Bpl");
    put(183, "C:\\Dcp");
    put(244, "C:\\Dcu");
    put(305, "C:\\Lib32;C:\\Common");
    put(561, "C:\\Lib64");
    put(817, "C:\\LibOsx");
    // Each option is stored followed by CR LF, then all are joined into one text.
    put(1073, "-$D+\r\n-GD\r\n");
    expected[1329] = 1;
    expected[1330] = 8; // DelphiXE2
    expected[1331] = 1;

    m_prefix.makeFolder(QStringLiteral("C:\\Nbr"));
    const QString file = QStringLiteral("C:\\Nbr\\Demo.NBR");
    // Saving the sample gives exactly the expected bytes, and reading them back through fromRecord
    // gives the sample again.
    ASSERT_EQ(SaveProjectInfo(file, sample(), m_prefix.mapper()), ProjectInfoWrite::Written);
    EXPECT_EQ(bytesOf(file), expected);

    TNbrProjectInfo info;
    ASSERT_TRUE(ReadProjectInfo(file, info, m_prefix.mapper()));
    EXPECT_EQ(ProjectInfoFields::fromRecord(info), sample());
}

// One save case: the ANSI code page to use, an edit applied to sample(), and, for a refusal, the
// field name and the limit that the error text must contain.
struct SaveCase
{
    const char *name;
    int ansiCodePage;
    std::function<void(ProjectInfoFields &)> change;
    const char *refusedField; // nullptr: saved
    const char *limit;
};

class ProjectInfoSaveTest : public ProjectInfoFileTest, public testing::WithParamInterface<SaveCase>
{
};

// The file is first filled with "previous" so that a refused save can be shown to have left it
// untouched.
TEST_P(ProjectInfoSaveTest, TextsThatDoNotFitAreRefusedAndNothingIsWritten)
{
    const SaveCase &c = GetParam();
    // Limits are counted in bytes of this page, so the same text can fit under one page and not
    // another.
    CodePageSettings::setAnsiCodePage(c.ansiCodePage);
    ProjectInfoFields values = sample();
    c.change(values);
    const QString file = QStringLiteral("C:\\Demo.NBR");
    m_prefix.writeFile(file, "previous");

    QString error;
    const ProjectInfoWrite written = SaveProjectInfo(file, values, m_prefix.mapper(), &error);
    // A save that must succeed is checked by reading it back and comparing every field.
    if (!c.refusedField) {
        ASSERT_EQ(written, ProjectInfoWrite::Written) << error.toStdString();
        TNbrProjectInfo info;
        ASSERT_TRUE(ReadProjectInfo(file, info, m_prefix.mapper()));
        EXPECT_EQ(ProjectInfoFields::fromRecord(info), values);
        return;
    }
    EXPECT_EQ(written, ProjectInfoWrite::Refused);
    EXPECT_TRUE(error.contains(QLatin1String(c.refusedField))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.limit))) << error.toStdString();
    EXPECT_EQ(bytesOf(file), QByteArray("previous"));
}

// "C:\\" and ".dpr" take 7 characters, so for ASCII the result is exactly bytes long: longPath(60)
// is 3 + 53 'a' + 4 = 60.
QString longPath(int bytes)
{
    return QStringLiteral("C:\\") + QString(bytes - 7, u'a') + QStringLiteral(".dpr");
}

// Each limit is tested on both sides: a 60-byte path fits and 61 is refused with "60", a 256-byte
// search path is refused with "255", and a character missing from page 1252 is refused with the
// page number.
INSTANTIATE_TEST_SUITE_P(
    Limits, ProjectInfoSaveTest,
    testing::Values(
        SaveCase{"pathOfSixtyBytes", 65001, [](ProjectInfoFields &v) { v.ProjectPath = longPath(60); }, nullptr, nullptr},
        SaveCase{"pathOfSixtyOneBytes", 65001, [](ProjectInfoFields &v) { v.ProjectPath = longPath(61); },
                 "ProjectPath", "60"},
        // Limits are bytes of the code page: 3 + 19 * 3 fit, 3 + 20 * 3 do not.
        SaveCase{"chineseAtTheLimit", 65001, [](ProjectInfoFields &v) { v.DcuDir = QStringLiteral("C:\\") + QString(19, u'中'); },
                 nullptr, nullptr},
        SaveCase{"chineseOverTheLimit", 65001,
                 [](ProjectInfoFields &v) { v.DcuDir = QStringLiteral("C:\\") + QString(20, u'中'); }, "DcuDir", "60"},
        SaveCase{"searchPathOf256Bytes", 65001, [](ProjectInfoFields &v) { v.SearchPath64 = QString(256, u'x'); },
                 "SearchPath64", "255"},
        // Every option line carries its CR LF: 253 + 2 fit, 254 + 2 do not.
        SaveCase{"optionsAtTheLimit", 65001, [](ProjectInfoFields &v) { v.CompilerOptions = {QString(253, u'o')}; },
                 nullptr, nullptr},
        SaveCase{"optionsOverTheLimit", 65001, [](ProjectInfoFields &v) { v.CompilerOptions = {QString(254, u'o')}; },
                 "CompilerOptions", "255"},
        SaveCase{"characterTheLegacyPageLacks", 1252,
                 [](ProjectInfoFields &v) { v.ProjectPath = QStringLiteral(u"C:\\项目\\a.dpr"); }, "ProjectPath", "1252"},
        SaveCase{"legacyPageCharacters", 1252,
                 [](ProjectInfoFields &v) { v.ProjectPath = QStringLiteral(u"C:\\Grüße\\a.dpr"); }, nullptr, nullptr}),
    [](const testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

// One read case: a maker of the file's bytes, whether reading must succeed, and the ProjectPath
// then expected.
struct ReadCase
{
    const char *name;
    std::function<QByteArray()> content; // nullptr: no file
    bool read;
    QString projectPath;
};

class ProjectInfoReadTest : public ProjectInfoFileTest, public testing::WithParamInterface<ReadCase>
{
};

// A full-size record of 'x' whose start is replaced by a ProjectPath length byte and text, e.g.
// "\3C:\\" gives length 3 and text "C:\"; the other fields hold arbitrary bytes.
QByteArray recordWithPath(const QByteArray &lengthAndText)
{
    QByteArray record(TNbrProjectInfo::Size, 'x');
    record.replace(0, lengthAndText.size(), lengthAndText);
    return record;
}

TEST_P(ProjectInfoReadTest, ReadsTheFirstRecordOrGivesZeros)
{
    const ReadCase &c = GetParam();
    const QString file = QStringLiteral("C:\\p.NBR");
    if (c.content)
        m_prefix.writeFile(file, c.content());
    TNbrProjectInfo info;
    // A nonzero marker, so that the check below shows a failed read zeroes the whole record.
    info.IsPackage = 7; // must be overwritten
    EXPECT_EQ(ReadProjectInfo(file, info, m_prefix.mapper()), c.read);
    if (!c.read) {
        EXPECT_EQ(info.toBytes(), QByteArray(TNbrProjectInfo::Size, '\0'));
        return;
    }
    EXPECT_EQ(ProjectInfoFields::fromRecord(info).ProjectPath, c.projectPath);
}

// A missing file and a file one byte short both fail; a longer file reads only its first record; a
// 0xFF length yields just the 60 field bytes of 'x'.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectInfoReadTest,
    testing::Values(
        ReadCase{"missing", nullptr, false, QString()},
        ReadCase{"oneByteShort", [] { return QByteArray(TNbrProjectInfo::Size - 1, '\5'); }, false, QString()},
        ReadCase{"longerFileReadsItsStart", [] { return recordWithPath("\3C:\\") + "trailing"; }, true, QStringLiteral("C:\\")},
        // A length beyond the field reads the field, not the next one.
        ReadCase{"lengthBeyondTheField", [] { return recordWithPath("\xFF"); }, true, QString(60, u'x')},
        // Bytes that are no UTF-8 come from the Windows program's page.
        ReadCase{"legacyBytes", [] { return recordWithPath("\5Gr\xFC\xDF" "e"); }, true, QStringLiteral(u"Grüße")}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// WriteProjectInfo does not create folders: a missing folder, or a drive the mapper lacks, gives
// FolderMissing and nothing is made. Over an existing 5000-byte file the result is exactly the
// record, so the file is truncated and not just overwritten at its start.
TEST_F(ProjectInfoFileTest, WritingNeedsTheFolderAndReplacesTheWholeFile)
{
    TNbrProjectInfo info;
    info.ProjectPath = "C:\\a.dpr";
    // The largest byte value, stored and compared as it is.
    info.PlatformIndex = 0xFF;

    EXPECT_EQ(WriteProjectInfo(QStringLiteral("C:\\Missing\\a.NBR"), info, m_prefix.mapper()),
              ProjectInfoWrite::FolderMissing);
    EXPECT_FALSE(QFileInfo::exists(m_prefix.host(QStringLiteral("C:\\Missing"))));
    EXPECT_EQ(WriteProjectInfo(QStringLiteral("Q:\\a.NBR"), info, m_prefix.mapper()), ProjectInfoWrite::FolderMissing);

    const QString file = QStringLiteral("C:\\a.NBR");
    m_prefix.writeFile(file, QByteArray(5000, 'z'));
    EXPECT_EQ(WriteProjectInfo(file, info, m_prefix.mapper()), ProjectInfoWrite::Written);
    EXPECT_EQ(bytesOf(file), info.toBytes());

    // A folder in the file's place cannot be replaced; it stays.
    m_prefix.makeFolder(QStringLiteral("C:\\Taken.NBR\\inside"));
    QString error;
    EXPECT_EQ(WriteProjectInfo(QStringLiteral("C:\\Taken.NBR"), info, m_prefix.mapper(), &error), ProjectInfoWrite::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(m_prefix.host(QStringLiteral("C:\\Taken.NBR\\inside"))).isDir());
}

// PlatformIndex -1 is stored as the byte 0xFF and read back as 255, not as -1; VersionUnknown is
// stored as 0.
TEST_F(ProjectInfoFileTest, PlatformIndexAndVersionAreSingleBytes)
{
    ProjectInfoFields values = sample();
    values.PlatformIndex = -1; // nothing selected
    values.IdeVersion = VersionUnknown;
    TNbrProjectInfo info;
    // A null error pointer is accepted when no error text is wanted.
    ASSERT_TRUE(values.toRecord(info, nullptr));
    const QByteArray bytes = info.toBytes();
    EXPECT_EQ(quint8(bytes[1330]), 0);
    EXPECT_EQ(quint8(bytes[1331]), 0xFF);
    EXPECT_EQ(ProjectInfoFields::fromRecord(TNbrProjectInfo::fromBytes(bytes)).PlatformIndex, 255);
}

} // namespace
