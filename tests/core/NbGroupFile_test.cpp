/*
 * Tests reading and writing group files, a text format whose record opens with "<|^|" and ends
 * with "|>" and CRLF, and whose fields look like "|S<key>^<text>S|" for strings and
 * "|I<key>^<number>I|" for integers. One test pins the exact bytes for a two-member group;
 * parameterised tests round-trip groups through EncodeGroupFile and ParseGroupFile, decode several
 * byte encodings and line breaks, and check refused input. Further tests check member kinds from
 * their extensions, the 32-bit member count with its bound, missing files and failed saves. Every
 * fixture holds a TestPrefix for file paths and a CodePageGuard built with pages 65001 and 1252.
 */
#include "app/core/NbGroupFile.h"

#include "tests/core/NbGroupTestData.h"
#include "tests/support/CodePageGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"

#include <gtest/gtest.h>

namespace {

using Status = NbGroupFile::LoadStatus;

QStringList memberPaths(const NbGroup &g)
{
    QStringList paths;
    for (const TNbGroupNode &member : g.Members)
        paths.append(member.Filename);
    return paths;
}

// Save options with only the platform index set and every other option left at its default.
NbGroupFile::SaveOptions platform(int index)
{
    NbGroupFile::SaveOptions options;
    options.PlatformIndex = index;
    return options;
}

class NbGroupFileTest : public testing::Test
{
protected:
    QByteArray bytesOf(const QString &windowsPath) const
    {
        QFile file(m_prefix.host(windowsPath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Parses with a fixed path; when the name field is refused, the name comes from this file name
    // up to its first dot, giving "Stored".
    NbGroupFile::LoadResult parse(const QByteArray &bytes) const
    {
        return NbGroupFile::ParseGroupFile(QStringLiteral("C:\\NbGroup\\Stored.v2.nbgroup"), bytes);
    }

    TestPrefix m_prefix;
    CodePageGuard m_pages{65001, 1252};
};

TEST_F(NbGroupFileTest, TwoMembersByteForByteAndBack)
{
    const QString file = QStringLiteral("C:\\NbGroup\\G.nbgroup");
    m_prefix.makeFolder(QStringLiteral("C:\\NbGroup"));
    // The bytes show the field order: name, File0 and File1 on a line each, then the platform as 0
    // and the member count.
    ASSERT_TRUE(NbGroupFile::SaveGroupFile(file, groupOf(QStringLiteral("G"), {QStringLiteral("P"), QStringLiteral("Q")}),
                                           NbGroupFile::SaveOptions{}, m_prefix.mapper()));
    EXPECT_EQ(bytesOf(file), QByteArray("<|^|SNbGroupName^GS|\r\n|SFile0^PS|\r\n|SFile1^QS||IDelphiPlatForm^0I|\r\n"
                                        "|IFileCount^2I|>\r\n"));

    const auto loaded = NbGroupFile::LoadGroupFile(file, m_prefix.mapper());
    ASSERT_EQ(loaded.Status, Status::Loaded);
    EXPECT_EQ(loaded.Group.Group.NbName, QStringLiteral("G"));
    EXPECT_EQ(loaded.Group.Group.Filename, file);
    EXPECT_EQ(loaded.Group.Group.Classify, Nc_Group);
    EXPECT_EQ(memberPaths(loaded.Group), (QStringList{QStringLiteral("P"), QStringLiteral("Q")}));
    EXPECT_EQ(loaded.Group.Members.at(0).Classify, Nc_Member);
}

struct RoundTrip
{
    const char *name;
    NbGroup saved;
    NbGroupFile::SaveOptions options;
    QString expectedName;
    QStringList expectedMembers;
    int expectedPlatform;
    QString expectedPath64;
};

class NbGroupRoundTripTest : public NbGroupFileTest, public testing::WithParamInterface<RoundTrip>
{
};

TEST_P(NbGroupRoundTripTest, SavedGroupsComeBackAsTheFileCanHoldThem)
{
    const RoundTrip &c = GetParam();
    // Encoding and parsing in memory checks the format without touching the prefix's files.
    const auto loaded = parse(NbGroupFile::EncodeGroupFile(c.saved, c.options));
    ASSERT_EQ(loaded.Status, Status::Loaded) << loaded.Error.toStdString();
    EXPECT_EQ(loaded.Group.Group.NbName, c.expectedName);
    EXPECT_EQ(memberPaths(loaded.Group), c.expectedMembers);
    EXPECT_EQ(int(loaded.Group.Group.DelphiPlatForm), c.expectedPlatform);
    EXPECT_EQ(loaded.Group.Group.DefaultSearchPath64, c.expectedPath64);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, NbGroupRoundTripTest,
    testing::Values(
        RoundTrip{"noMembers", groupOf(QStringLiteral("Empty"), {}), {}, QStringLiteral("Empty"), {}, 0, QString()},
        RoundTrip{"searchPathsWhenAsked",
                  groupOf(QStringLiteral("G"), {QStringLiteral("C:\\A\\a.dpk")}),
                  {1, true, QStringLiteral("C:\\L32"), QStringLiteral("C:\\L64;C:\\X"), QString()},
                  QStringLiteral("G"), {QStringLiteral("C:\\A\\a.dpk")}, 1, QStringLiteral("C:\\L64;C:\\X")},
        RoundTrip{"searchPathsNotAskedForAreNotStored",
                  groupOf(QStringLiteral("G"), {}),
                  {2, false, QStringLiteral("C:\\L32"), QStringLiteral("C:\\L64"), QString()},
                  QStringLiteral("G"), {}, 2, QString()},
        // Counted but not written: it comes back empty, in its place.
        RoundTrip{"emptyMemberKeepsItsPlace",
                  groupOf(QStringLiteral("G"), {QStringLiteral("C:\\a.dpr"), QString(), QStringLiteral("C:\\b.dpr"), QString()}),
                  {}, QStringLiteral("G"), {QStringLiteral("C:\\a.dpr"), QString(), QStringLiteral("C:\\b.dpr"), QString()},
                  0, QString()},
        RoundTrip{"reservedTokenInTheName", groupOf(QStringLiteral("A<B"), {QStringLiteral("C:\\a.dpr")}), {},
                  QStringLiteral("Stored"), {QStringLiteral("C:\\a.dpr")}, 0, QString()},
        RoundTrip{"reservedTokenInAPath",
                  groupOf(QStringLiteral("G"), {QStringLiteral("C:\\x^y\\a.dpr")}), {}, QStringLiteral("G"), {QString()}, 0,
                  QString()},
        RoundTrip{"noPlatformSelected", groupOf(QStringLiteral("G"), {}), platform(-1), QStringLiteral("G"), {}, 255, QString()},
        RoundTrip{"chineseTexts", groupOf(QStringLiteral(u"工程组"), {QStringLiteral(u"C:\\项目\\a.dpr")}), {},
                  QStringLiteral(u"工程组"), {QStringLiteral(u"C:\\项目\\a.dpr")}, 0, QString()}),
    [](const testing::TestParamInfo<RoundTrip> &info) { return std::string(info.param.name); });

TEST_F(NbGroupFileTest, MembersTakeKindAndTitleFromTheirPaths)
{
    // The kind comes from the extension, and the title is the file name up to its first dot, so
    // "My.Pack.dpk" gives "My"; an unknown extension gives PE_NONE.
    const auto loaded = parse("<|^|SNbGroupName^GS||SFile0^C:\\P\\My.Pack.dpkS||SFile1^C:\\P\\info.nbrS|"
                              "|SFile2^C:\\P\\readme.txtS||IFileCount^3I|>");
    ASSERT_EQ(loaded.Status, Status::Loaded);
    ASSERT_EQ(loaded.Group.Members.size(), 3);
    EXPECT_EQ(loaded.Group.Members[0].PROEXT, PE_DPK);
    EXPECT_EQ(loaded.Group.Members[0].NbName, QStringLiteral("My"));
    EXPECT_EQ(loaded.Group.Members[1].PROEXT, PE_NBR);
    EXPECT_EQ(loaded.Group.Members[2].PROEXT, PE_NONE);
    EXPECT_EQ(loaded.Group.Members[2].NbName, QStringLiteral("readme"));
}

struct Encoded
{
    const char *name;
    QByteArray bytes;
    QString member = QStringLiteral(u"C:\\中\\a.dpr");
};

class NbGroupEncodingTest : public NbGroupFileTest, public testing::WithParamInterface<Encoded>
{
};

// Writes a byte-order mark and then each UTF-16 code unit in the chosen order: 'A' (0x0041) gives
// 41 00 little-endian and 00 41 big-endian.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// One name with non-ASCII letters and one member path with a CJK character, encoded differently by
// each case below.
const QString kStored = QStringLiteral(u"<|^|SNbGroupName^GrüßeS|\r\n|SFile0^C:\\中\\a.dprS||IFileCount^1I|>\r\n");

TEST_P(NbGroupEncodingTest, ReadsBomsTheAnsiPageAndAnyLineBreaks)
{
    const auto loaded = parse(GetParam().bytes);
    ASSERT_EQ(loaded.Status, Status::Loaded);
    EXPECT_EQ(loaded.Group.Group.NbName, QStringLiteral(u"Grüße"));
    EXPECT_EQ(memberPaths(loaded.Group), QStringList{GetParam().member});
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, NbGroupEncodingTest,
    testing::Values(Encoded{"utf8", kStored.toUtf8()}, Encoded{"utf8Bom", "\xEF\xBB\xBF" + kStored.toUtf8()},
                    Encoded{"utf16LE", utf16(kStored, false)}, Encoded{"utf16BE", utf16(kStored, true)},
                    Encoded{"lfOnly", QString(kStored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()},
                    Encoded{"crOnly", QString(kStored).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toUtf8()},
                    // Written by the Windows program in its code page.
                    Encoded{"legacyAnsi",
                            QByteArray("<|^|SNbGroupName^Gr\xFC\xDF" "eS|\r\n|SFile0^C:\\\xC4\\a.dprS||IFileCount^1I|>\r\n"),
                            QStringLiteral(u"C:\\Ä\\a.dpr")}),
    [](const testing::TestParamInfo<Encoded> &info) { return std::string(info.param.name); });

// Under code page 936 the name is written in that page's bytes, starting right at "<" with no
// byte-order mark.
TEST_F(NbGroupFileTest, WritesTheAnsiPageWithoutBom)
{
    const CodePageGuard pages(936);
    const QByteArray bytes = NbGroupFile::EncodeGroupFile(groupOf(QStringLiteral(u"工程"), {}), {});
    EXPECT_TRUE(bytes.startsWith("<|^|SNbGroupName^\xB9\xA4\xB3\xCC" "S|"));
    EXPECT_TRUE(bytes.endsWith(">\r\n"));
}

struct Refused
{
    const char *name;
    QByteArray bytes;
    Status status;
    const char *errorMentions; // nullptr: no message
};

class NbGroupLoadFailureTest : public NbGroupFileTest, public testing::WithParamInterface<Refused>
{
};

// Refused input never yields members, and Error is empty exactly when the case gives no text to
// look for.
TEST_P(NbGroupLoadFailureTest, AddsNothing)
{
    const Refused &c = GetParam();
    const auto loaded = parse(c.bytes);
    EXPECT_EQ(loaded.Status, c.status);
    EXPECT_TRUE(loaded.Group.Members.isEmpty());
    if (c.errorMentions)
        EXPECT_TRUE(loaded.Error.contains(QLatin1String(c.errorMentions))) << loaded.Error.toStdString();
    else
        EXPECT_TRUE(loaded.Error.isEmpty());
}

// Input without a group name gives NoGroup with no message; a malformed number or a count over the
// bound gives Failed, and the message names the bad text, the bound 10000 or the key.
INSTANTIATE_TEST_SUITE_P(
    Files, NbGroupLoadFailureTest,
    testing::Values(
        Refused{"emptyFile", QByteArray(), Status::NoGroup, nullptr},
        Refused{"integersOnly", "<|^|IFileCount^1I|>", Status::NoGroup, nullptr},
        Refused{"notNodeData", "hello\r\nworld", Status::NoGroup, nullptr},
        Refused{"malformedNumber", "<|^|SNbGroupName^GS||IFileCount^2xI|>", Status::Failed, "2x"},
        Refused{"twoBillionMembers", "<|^|SNbGroupName^GS||IFileCount^2000000000I|>", Status::Failed, "10000"},
        Refused{"oneOverTheBound", "<|^|SNbGroupName^GS||IFileCount^10001I|>", Status::Failed, "FileCount"}),
    [](const testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

TEST_F(NbGroupFileTest, MemberCountIsA32BitNumberWithinTheBound)
{
    // Parses a group that holds no File fields and counts the members produced from the given
    // FileCount alone.
    const auto count = [this](const char *fileCount) {
        return parse(QByteArray("<|^|SNbGroupName^GS||IFileCount^") + fileCount + "I|>").Group.Members.size();
    };
    // The bound itself is accepted and yields 10000 empty members, while a negative count yields
    // none.
    EXPECT_EQ(count("10000"), 10000); // empty members, counted by the file
    EXPECT_EQ(count("-5"), 0);
    // The count wraps to 32 bits: 4294967298 is 2^32 + 2, which leaves 2.
    EXPECT_EQ(count("4294967298"), 2); // 2^32 + 2
}

TEST_F(NbGroupFileTest, MissingFilesAndFailedSavesChangeNothing)
{
    // A file that does not exist gives Missing, not Failed.
    EXPECT_EQ(NbGroupFile::LoadGroupFile(QStringLiteral("C:\\none.nbgroup"), m_prefix.mapper()).Status, Status::Missing);

    QString error;
    // A folder holds the target name, so the save fails and fills the error text.
    m_prefix.makeFolder(QStringLiteral("C:\\Taken.nbgroup\\inside"));
    EXPECT_FALSE(NbGroupFile::SaveGroupFile(QStringLiteral("C:\\Taken.nbgroup"), groupOf(QStringLiteral("G"), {}), {},
                                            m_prefix.mapper(), &error));
    EXPECT_FALSE(error.isEmpty());

    const QString file = QStringLiteral("C:\\Big.nbgroup");
    m_prefix.writeFile(file, "previous");
    NbGroup big = groupOf(QStringLiteral("Big"), {});
    // One member over MaxMembers makes the save fail with a message naming 10000, and the earlier
    // file content stays as it was.
    big.Members.resize(NbGroupFile::MaxMembers + 1, TNbGroupNode::Member(QStringLiteral("C:\\a.dpr")));
    EXPECT_FALSE(NbGroupFile::SaveGroupFile(file, big, {}, m_prefix.mapper(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("10000"))) << error.toStdString();
    EXPECT_EQ(bytesOf(file), QByteArray("previous"));
}

} // namespace
