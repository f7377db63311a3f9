/*
 * Tests the reader and writer for registry text files. Fixtures are loaded whole, parsed into a
 * WineRegistryFile, queried by key path and value name regardless of case, edited with setValue,
 * deleteValue and deleteKey, and serialized back for byte comparison. Expected outputs are built
 * by patching the fixture text, so an edit may change only the affected value lines and the key
 * header lines, and every other byte must stay as it was. WineRegistryValueLine and
 * WineRegistryEscape are also driven directly on single value lines and escaped strings. Damaged
 * input must stay readable where possible while every edit on it is refused.
 */
#include "platform/WineRegistryEscape.h"
#include "platform/WineRegistryFile.h"
#include "platform/WineRegistryValueLine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

namespace {

// Reads a fixture from the userreg test data folder; a file that fails to open records a non-fatal
// failure naming it and yields an empty array, so the calling test carries on with empty input.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ZEMBLAR_TEST_DATA "/userreg/") + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray utf16z(const QString &text)
{
    // Room for every UTF-16 unit plus one, so the last two bytes stay zero as the terminating NUL;
    // "ab" gives 6 bytes.
    QByteArray bytes((text.size() + 1) * 2, '\0');
    // Writes the code units little-endian whatever the host byte order, so the expected bytes are
    // the same on every machine.
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// Four little-endian bytes, the raw form the tests give Dword values; 0x1f becomes 1f 00 00 00.
QByteArray dword(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// A string value with its terminating NUL included, which is how parsed Sz values are compared in
// the rows below.
RegistryValue sz(const QString &text)
{
    return RegistryValue{RegistryValue::Sz, utf16z(text)};
}

// FILETIME of 1800000000 s after 1970 plus 0.1234567 s.
constexpr quint64 Now = 116444736000000000ULL + 1800000000ULL * 10000000ULL + 1234567ULL;
// The whole seconds after 1970 that Now stands for, with the fraction dropped, as they follow a
// key name on its line.
const QByteArray NowKeyStamp = " 1800000000";
// The full FILETIME in lowercase hex without leading zeros, which is how QByteArray::number prints
// it.
const QByteArray NowTimeLine = "#time=" + QByteArray::number(Now, 16);

// The header an edited key is expected to get: its name with Now's stamp, then the #time line,
// each ending in a newline.
QByteArray stamped(const QByteArray &keyName)
{
    return keyName + NowKeyStamp + "\n" + NowTimeLine + "\n";
}

// A key line with its #time line, as they stand in the canonical fixture.
QByteArray keyHeader(const QByteArray &text, const QByteArray &keyName)
{
    // Searching for a newline, the name and a space keeps a longer key that shares the prefix from
    // matching; the +1 skips that newline.
    const qsizetype start = text.indexOf("\n" + keyName + " ") + 1;
    // Moves past two newlines from start, the key line's and the #time line's, so the header
    // includes both line ends.
    const qsizetype timeEnd = text.indexOf('\n', text.indexOf('\n', start) + 1) + 1;
    return text.mid(start, timeEnd - start);
}

// Parses the serialized text again, so an edit must produce text the parser accepts without issues
// as well as the expected bytes.
void expectReparsesTo(const WineRegistryFile &file, const char *path, const char *name, const RegistryValue &value)
{
    const WineRegistryFile reparsed(file.serialize());
    EXPECT_TRUE(reparsed.isClean()) << reparsed.issues().join(u'\n').toStdString();
    EXPECT_EQ(reparsed.value(QString::fromUtf8(path), QString::fromUtf8(name)), value);
}

} // namespace

// Reading and writing without any edit must reproduce each fixture exactly, including the file
// Wine saved itself.
TEST(WineRegistryFileTest, FixturesParseCleanAndRoundTripByteForByte)
{
    // written_by_wine8.reg is the demo prefix's user.reg after Wine 8.0 itself
    // loaded it and saved it again.
    for (const char *name : {"wine_canonical.reg", "legacy_valid.reg", "written_by_wine8.reg"}) {
        SCOPED_TRACE(name);
        const QByteArray text = fixture(name);
        const WineRegistryFile file(text);
        // Issues are joined one per line into the failure message.
        EXPECT_TRUE(file.isClean()) << file.issues().join(u'\n').toStdString();
        EXPECT_EQ(file.serialize(), text);
    }
}

// Walks every value line of the two files laid out as Wine writes them and checks that formatting
// the parsed name and value gives back the exact source bytes, multi-line values included.
TEST(WineRegistryFileTest, EveryValueOfWinesOwnFileIsFormattedBackToItsOwnBytes)
{
    // 32 is the exact count for the hand-written fixture; -1 marks a file whose count is not
    // fixed, where only a lower bound is checked.
    for (const auto &[name, expected] : {std::pair{"wine_canonical.reg", 32}, std::pair{"written_by_wine8.reg", -1}}) {
        SCOPED_TRACE(name);
        const QByteArray text = fixture(name);
        int values = 0;
        for (qsizetype pos = 0; pos < text.size();) {
            const qsizetype next = text.indexOf('\n', pos) + 1;
            // Only lines starting with a quote or @ are value lines; key lines, #time and #class
            // lines, comments and blank lines are stepped over.
            if (text[pos] != '"' && text[pos] != '@') {
                pos = next;
                continue;
            }
            WineRegistryValueLine::Parsed parsed;
            qsizetype end = 0;
            QString error;
            // parse sets end just past the value's last line, which may be several lines for
            // continued hex data, so the loop resumes at end rather than at next.
            ASSERT_TRUE(WineRegistryValueLine::parse(text, pos, parsed, end, error)) << error.toStdString();
            // Line wrapping, escapes and type tags must all match byte for byte, not just decode
            // to the same value.
            EXPECT_EQ(WineRegistryValueLine::format(parsed.name, parsed.value), text.mid(pos, end - pos));
            ++values;
            pos = end;
        }
        if (expected >= 0)
            EXPECT_EQ(values, expected);
        else
            EXPECT_GT(values, 100);
    }
}

// Each row names a fixture, a key path, a value name and the type and raw bytes the lookup must
// return; the mixed spellings of one key path show that lookups ignore case.
TEST(WineRegistryFileTest, ReadsEveryValueTypeAndEscape)
{
    struct Row
    {
        const char *fixture;
        const char *path;
        QString name;
        RegistryValue expected;
    };
    // A null QString name selects the key's default value. Rows such as Link and Odd string show
    // that values keep their exact byte length, odd or without a NUL, instead of being turned into
    // terminated strings.
    const Row rows[] = {
        {"wine_canonical.reg", "AppEvents\\Schemes", QString(), sz(".Default")},
        {"wine_canonical.reg", "software\\BORLAND\\delphi\\7.0", "rootdir", sz("C:\\Program Files\\Borland\\Delphi7")},
        {"wine_canonical.reg", "Software\\Borland\\Delphi\\7.0\\Known Packages", "$(DELPHI)\\Bin\\dclstd70.bpl",
         sz("Borland Standard Components")},
        {"wine_canonical.reg", "Software\\Wine\\Link", "SymbolicLinkValue",
         {RegistryValue::Link, QByteArray("\\\0R\0e\0g\0", 8)}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Binary", {RegistryValue::Binary, QByteArray("\x00\x01\xfe\xff", 4)}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Control",
         sz(QStringLiteral("tab\tnl\nbell\aback\bcr\rvt\vff\fesc") + QChar(0x1b))},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "DwordMax", {RegistryValue::Dword, dword(0xffffffff)}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "DwordSmall", {RegistryValue::Dword, dword(0xabcd)}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Empty", sz(QString())},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "EmptyBinary", {RegistryValue::Binary, QByteArray()}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Expand",
         {RegistryValue::ExpandSz, utf16z("%SystemRoot%\\system32")}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Hex padding",
         sz(QString::fromUtf8("\u00e9a \u00e9z \u00e9 \u4e2d\u6587 \U0001F600"))},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Multi",
         {RegistryValue::MultiSz, utf16z(QStringLiteral("one") + QChar(0) + "two" + QChar(0))}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "NoneType", {RegistryValue::None, QByteArray()}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Octal",
         sz(QString(QChar(1)) + "7 " + QChar(1) + "8 " + QChar(31) + "x" + QChar(0))},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Odd string", {RegistryValue::Sz, QByteArray("A\0B", 3)}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "Qword", {RegistryValue::Qword, QByteArray("\x01\0\0\0\0\0\0\0", 8)}},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "quoted \"NAME\" and \\", sz("say \"hi\" \\ bye")},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", QString::fromUtf8("Unicode \u4e2d"), sz(QString::fromUtf8("caf\u00e9"))},
        {"wine_canonical.reg", "Software\\Zemblar\\Types", "WithNul", sz(QStringLiteral("before") + QChar(0) + "after")},
        {"wine_canonical.reg", "Software\\Zemblar\\Types\\Sub[1]", "x", sz("y")},
        {"legacy_valid.reg", "Software\\Legacy", "Indented", sz("value")},
        {"legacy_valid.reg", "Software\\Legacy", "StrTag", sz("tagged string")},
        {"legacy_valid.reg", "Software\\Legacy", "Utf8", sz(QString::fromUtf8("gr\u00fc\u00dfe \u4e2d \U0001F600"))},
        // \x reads at most four digits, a lone \x is an x, an unknown escape loses its backslash.
        {"legacy_valid.reg", "Software\\Legacy", "Loose escapes", sz(QString::fromUtf8("A\u4e2d5qx"))},
        {"legacy_valid.reg", "Software\\Legacy", "UpperHex", {RegistryValue::Binary, QByteArray("\x0a\xff\x01\x02", 4)}},
        {"legacy_valid.reg", "Software\\Legacy", "DwordShort", {RegistryValue::Dword, dword(0x1f)}},
        {"legacy_valid.reg", "Software\\Legacy", "After comment", sz("still here")},
        {"legacy_valid.reg", "Software\\Legacy\\NoStamp", "k", {RegistryValue::Dword, dword(1)}},
        {"legacy_valid.reg", "Software\\Legacy\\Lower", QString(), {RegistryValue::ExpandSz, utf16z("%TEMP%")}},
    };
    // Each row parses its fixture anew, so no row depends on another.
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.path) + " / " + row.name.toStdString());
        const WineRegistryFile file(fixture(row.fixture));
        EXPECT_EQ(file.value(QString::fromUtf8(row.path), row.name), row.expected);
    }
}

// Feeds single escaped strings to WineRegistryEscape::parse with a quote as the terminator and
// checks both the decoded text and where parsing stops.
TEST(WineRegistryFileTest, EscapesAreReadAsWineReadsThem)
{
    struct Row
    {
        const char *name;
        QByteArray escaped;
        QString expected;
    };
    // Hex escapes take at most four digits and octal at most three, so \777 yields one code unit
    // above 0xff instead of being cut to a byte.
    const Row rows[] = {
        {"four hex digits at most", "\\x12345", QString(QChar(0x1234)) + "5"},
        {"short hex", "\\x41z", "Az"},
        {"lone x", "\\xg", "xg"},
        {"three octal digits at most", "\\1234", QString(QChar(0123)) + "4"},
        {"octal above a byte", "\\777", QString(QChar(0777))},
        {"unknown escape", "\\q\\[", "q["},
        {"quote and backslash", "\\\"\\\\", "\"\\"},
        {"raw UTF-8 above the BMP", "\xf0\x9f\x98\x80", QString::fromUtf8("\U0001F600")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Text after the closing quote must stay unread, showing that parse stops at the first
        // unescaped terminator.
        const QByteArray line = row.escaped + "\"rest";
        qsizetype pos = 0;
        QString text;
        EXPECT_EQ(WineRegistryEscape::parse(line, pos, '"', text), WineRegistryEscape::Result::Ok);
        EXPECT_EQ(text, row.expected);
        // pos ends just past the closing quote: the escaped length plus one.
        EXPECT_EQ(pos, row.escaped.size() + 1);
    }
    qsizetype pos = 0;
    QString text;
    // The only quote is escaped, so the string never ends.
    EXPECT_EQ(WineRegistryEscape::parse("no end\\\"", pos, '"', text), WineRegistryEscape::Result::Unterminated);
    pos = 0;
    // A lead byte followed by a byte that is not a continuation byte is rejected as invalid UTF-8.
    EXPECT_EQ(WineRegistryEscape::parse("bad \xc3\x28\"", pos, '"', text), WineRegistryEscape::Result::InvalidUtf8);
}

// Checks the exact text format produces for one value: escaped name and data, a type tag chosen
// from the type and the byte count, and a final newline.
TEST(WineRegistryFileTest, NewValuesAreWrittenAsWineWritesThem)
{
    struct Row
    {
        const char *name;
        QString valueName;
        RegistryValue value;
        QByteArray expected;
    };
    // The escapes row shows the shortest safe form: é before a digit is written \x00e9 so the 1 is
    // not read as a fifth hex digit, while before z \xe9 suffices, and \001 keeps the 7 out of the
    // octal escape. A Dword or Sz without its usual shape falls back to hex with the type number
    // in lowercase hex, as hex(b) shows.
    const Row rows[] = {
        {"default value", QString(), sz("x"), "@=\"x\"\n"},
        {"escapes", "a\"b\\c", sz(QString::fromUtf8("\u00e91 \u00e9z\t") + QChar(1) + "7" + QChar(0) + "a"),
         "\"a\\\"b\\\\c\"=\"\\x00e91 \\xe9z\\t\\0017\\0a\"\n"},
        {"expand string", "p", {RegistryValue::ExpandSz, utf16z("%PATH%")}, "\"p\"=str(2):\"%PATH%\"\n"},
        {"dword", "d", {RegistryValue::Dword, dword(0x1234)}, "\"d\"=dword:00001234\n"},
        {"dword of the wrong size", "d", {RegistryValue::Dword, QByteArray("\x01\x02", 2)}, "\"d\"=hex(4):01,02\n"},
        {"string without its NUL", "s", {RegistryValue::Sz, QByteArray("A\0", 2)}, "\"s\"=hex(1):41,00\n"},
        {"empty binary", "b", {RegistryValue::Binary, QByteArray()}, "\"b\"=hex:\n"},
        {"type above 9", "q", {RegistryValue::Qword, dword(1) + dword(0)}, "\"q\"=hex(b):01,00,00,00,00,00,00,00\n"},
        // The first line breaks once it passes 76 columns, counting the name.
        {"wrapped binary", "0123456789012345678901234567890123456789", {RegistryValue::Binary, QByteArray(14, '\x7f')},
         "\"0123456789012345678901234567890123456789\"=hex:7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,\\\n"
         "  7f,7f,7f,7f\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WineRegistryValueLine::format(row.valueName, row.value), row.expected);
    }
}

// Edits one value, then expects the fixture with only that value's lines and the key's header
// lines replaced.
TEST(WineRegistryFileTest, ChangingOneValueTouchesOnlyItsLinesAndTheKeyStamp)
{
    const QByteArray text = fixture("wine_canonical.reg");
    // Captured before the edit, so it holds the old stamp and #time line that the edit must
    // replace.
    const QByteArray header = keyHeader(text, "[Software\\\\Borland\\\\Delphi\\\\7.0]");
    WineRegistryFile file(text);

    // The key and value are spelled differently from the file; the match ignores case and the
    // file's own spelling Version is kept, as the expected text shows.
    file.setValue(u"SOFTWARE\\borland\\Delphi\\7.0", u"version", sz("7.1"), Now);

    QByteArray expected = text;
    // The old key stamp and #time line give way to those of Now.
    expected.replace(header, stamped("[Software\\\\Borland\\\\Delphi\\\\7.0]"));
    expected.replace("\"Version\"=\"7.0\"\n", "\"Version\"=\"7.1\"\n");
    // Compared as std::string so a mismatch prints both texts in full.
    EXPECT_EQ(file.serialize().toStdString(), expected.toStdString());
    expectReparsesTo(file, "Software\\Borland\\Delphi\\7.0", "Version", sz("7.1"));

    // A value that spans lines is replaced as a whole.
    WineRegistryFile wide(text);
    // A one-byte binary replaces the LongBinary value, which spans several lines in the fixture.
    wide.setValue(u"Software\\Zemblar\\Types", u"LongBinary", {RegistryValue::Binary, "\x01"}, Now);
    const QByteArray serialized = wide.serialize();
    // The new line sits right between the value before it and Multi, so every continuation line of
    // the old value is gone.
    EXPECT_TRUE(serialized.contains("\n\"LongBinary\"=hex:01\n\"Multi\""));
    // Everything from LongBinary's old start up to Multi is dropped and the new one-line value
    // added; sizeof minus one removes the literal's terminating NUL from the count.
    EXPECT_EQ(serialized.size(), text.size() - text.indexOf("\"Multi\"") + text.indexOf("\"LongBinary\"")
                                     + qsizetype(sizeof("\"LongBinary\"=hex:01\n") - 1));
}

// Adds values and keys and checks where each lands: values in name order, new sections among the
// existing ones, and every touched key stamped with Now.
TEST(WineRegistryFileTest, NewValuesAndKeysGoWhereWineWouldSaveThem)
{
    const QByteArray text = fixture("wine_canonical.reg");
    const QByteArray delphiHeader = keyHeader(text, "[Software\\\\Borland\\\\Delphi\\\\7.0]");
    WineRegistryFile file(text);

    // Values are kept sorted by name without regard to case.
    file.setValue(u"Software\\Borland\\Delphi\\7.0", u"beta", sz("b"), Now);
    // A new key takes the spelling of its existing parents and the class "Data".
    file.setValue(u"SOFTWARE\\borland\\DELPHI\\7.0\\Experts", u"MyExpert", sz("C:\\e.dll"), Now);
    // A key that existed only as a parent gets a section of its own, without class.
    file.setValue(u"software\\borland", u"x", {RegistryValue::Dword, dword(7)}, Now);
    // Brackets in key names are escaped; new top-level keys sort among the others.
    file.setValue(u"Zz\\New [2]", u"n", sz("v"), Now);
    // Keyboard sorts before the existing Mouse section, so the new section goes just ahead of it.
    file.setValue(u"Control Panel\\Keyboard", u"Speed", sz("31"), Now);

    QByteArray expected = text;
    expected.replace(delphiHeader, stamped("[Software\\\\Borland\\\\Delphi\\\\7.0]"));
    // The new line goes right after the value line ending in delphi32.exe, because beta sorts
    // after that value's name without regard to case.
    expected.replace("delphi32.exe\"\n", "delphi32.exe\"\n\"beta\"=\"b\"\n");
    // Experts sorts before Known Packages, so its section goes just ahead of that one, with the
    // parents spelled as in the file and a #class line.
    expected.replace("\n[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Known Packages]",
                     "\n" + stamped("[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Experts]")
                         + "#class=\"Data\"\n\"MyExpert\"=\"C:\\\\e.dll\"\n"
                           "\n[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Known Packages]");
    // software\\borland had no section of its own; it gets one in the file's spelling, with no
    // #class line, just before its first subkey's section.
    expected.replace("\n[Software\\\\Borland\\\\Delphi\\\\7.0]",
                     "\n" + stamped("[Software\\\\Borland]") + "\"x\"=dword:00000007\n"
                         + "\n[Software\\\\Borland\\\\Delphi\\\\7.0]");
    expected.replace("\n[Control Panel\\\\Mouse]", "\n" + stamped("[Control Panel\\\\Keyboard]")
                                                       + "#class=\"Data\"\n\"Speed\"=\"31\"\n\n[Control Panel\\\\Mouse]");
    // Zz sorts after every existing top-level key, so its section is appended at the end, led by a
    // blank line, with its brackets escaped by backslashes.
    expected += "\n" + stamped("[Zz\\\\New \\[2\\]]") + "#class=\"Data\"\n\"n\"=\"v\"\n";
    EXPECT_EQ(file.serialize().toStdString(), expected.toStdString());
    expectReparsesTo(file, "Zz\\New [2]", "n", sz("v"));
}

// Deletes that fail must leave the text byte for byte unchanged; the ones that succeed may change
// only the affected sections and their parents' headers.
TEST(WineRegistryFileTest, DeletingValuesAndKeys)
{
    const QByteArray text = fixture("wine_canonical.reg");
    WineRegistryFile file(text);

    // A missing value, or a missing key, makes deleteValue return false.
    EXPECT_FALSE(file.deleteValue(u"Software\\Borland\\Delphi\\7.0", u"Missing", Now));
    EXPECT_FALSE(file.deleteValue(u"Software\\Missing", u"App", Now));
    // A key with subkeys is refused rather than removed with everything below it.
    EXPECT_FALSE(file.deleteKey(u"Software\\Borland\\Delphi\\7.0", Now)) << "it has subkeys";
    EXPECT_FALSE(file.deleteKey(u"Software\\Borland", Now)) << "it has subkeys";
    EXPECT_FALSE(file.deleteKey(u"Software\\Nothing", Now));
    // The empty path is the root key, which keyExists reports as present, and deleting it is
    // refused as well.
    EXPECT_FALSE(file.deleteKey(u"", Now));
    EXPECT_EQ(file.serialize(), text);

    // The key path and value name are matched regardless of case.
    EXPECT_TRUE(file.deleteValue(u"software\\borland\\delphi\\7.0", u"ROOTDIR", Now));
    // value returns an empty optional for a missing value, which tests false.
    EXPECT_FALSE(file.value(u"Software\\Borland\\Delphi\\7.0", u"RootDir"));
    EXPECT_TRUE(file.deleteKey(u"Software\\Borland\\Delphi\\7.0\\Library", Now));
    // The parent of a deleted key records the change.
    EXPECT_TRUE(file.deleteKey(u"Software\\Zemblar\\Types\\Sub[1]", Now));
    // A parent that existed only through the deleted key stays a key.
    EXPECT_TRUE(file.deleteKey(u"Software\\Wine\\Link", Now));

    QByteArray expected = text;
    // The Library section is its header, led by a newline, plus one value line; the sizeof
    // expression gives that line's length without the literal's NUL.
    const QByteArray library = "\n" + keyHeader(text, "[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Library]");
    expected.remove(expected.indexOf(library), library.size() + qsizetype(sizeof("\"Search Path\"=\"$(DELPHI)\\\\Lib;$(DELPHI)\\\\Bin;$(DELPHI)\\\\Imports\"\n") - 1));
    // The 7.0 key is stamped once, by the RootDir delete and the Library removal together.
    expected.replace(keyHeader(text, "[Software\\\\Borland\\\\Delphi\\\\7.0]"), stamped("[Software\\\\Borland\\\\Delphi\\\\7.0]"));
    expected.replace("\"RootDir\"=\"C:\\\\Program Files\\\\Borland\\\\Delphi7\"\n", "");
    expected.replace(keyHeader(text, "[Software\\\\Zemblar\\\\Types]"), stamped("[Software\\\\Zemblar\\\\Types]"));
    // Sub[1] is the last section of the fixture, so removing it cuts the text from the blank line
    // before it to the end.
    expected.truncate(expected.indexOf("\n[Software\\\\Zemblar\\\\Types\\\\Sub\\[1\\]]"));
    const qsizetype link = expected.indexOf("\n[Software\\\\Wine\\\\Link]");
    const qsizetype afterLink = expected.indexOf("\n[Software\\\\Zemblar");
    // The Link section is replaced by a bare Wine section with Now's stamp, because Wine had no
    // section of its own and must stay a key.
    expected.replace(link, afterLink - link, "\n" + stamped("[Software\\\\Wine]"));
    EXPECT_EQ(file.serialize().toStdString(), expected.toStdString());
    EXPECT_TRUE(file.keyExists(u"Software\\Wine"));
    EXPECT_FALSE(file.keyExists(u"Software\\Wine\\Link"));
    EXPECT_TRUE(WineRegistryFile(file.serialize()).isClean());
}

// A key exists when it has a section or is a parent of one; paths ignore case and a leading or
// trailing backslash, and the empty path is the root.
TEST(WineRegistryFileTest, KeysExistAlsoAsParentsOfOtherKeys)
{
    const WineRegistryFile file(fixture("wine_canonical.reg"));
    EXPECT_TRUE(file.keyExists(u""));
    EXPECT_TRUE(file.keyExists(u"software"));
    EXPECT_TRUE(file.keyExists(u"Software\\Borland\\"));
    EXPECT_TRUE(file.keyExists(u"\\Control Panel\\Mouse"));
    // Matching works on whole path parts, so Bor does not match Borland.
    EXPECT_FALSE(file.keyExists(u"Software\\Bor"));
    EXPECT_FALSE(file.keyExists(u"Control Panel\\Mouse\\Deeper"));
    EXPECT_TRUE(file.hasSubkeys(u"SOFTWARE\\BORLAND\\DELPHI\\7.0"));
    EXPECT_FALSE(file.hasSubkeys(u"Control Panel\\Mouse"));
    // Names come back in the file's spelling, whatever the spelling of the path asked for.
    EXPECT_EQ(file.valueNames(u"software\\borland\\delphi\\7.0"), QStringList({"App", "RootDir", "Version"}));
    EXPECT_TRUE(file.valueNames(u"Control Panel\\Mouse").isEmpty());
    // Names come in Wine's enumeration order, sorted, also where a file lists them otherwise.
    EXPECT_EQ(WineRegistryFile(fixture("legacy_valid.reg")).valueNames(u"Software\\Legacy"),
              QStringList({"After comment", "DwordShort", "Indented", "Loose escapes", "Plain", "StrTag", "UpperHex", "Utf8"}));
    // Software exists only as a parent, so it has no values.
    EXPECT_TRUE(file.valueNames(u"Software").isEmpty());
}

// Each damaged row must show up in isClean and issues, refuse all three edits and serialize back
// unchanged; where marked, the ok value before the damage stays readable.
TEST(WineRegistryFileTest, DamagedInputIsReadAsFarAsPossibleAndFlagged)
{
    // A well-formed start whose ok value the rows below try to keep readable.
    const QByteArray head = "WINE REGISTRY Version 2\n\n[Software\\\\Good] 1\n\"ok\"=\"yes\"\n";
    struct Row
    {
        const char *name;
        QByteArray text;
        bool goodValueReadable;
    };
    // head.mid(24) drops the 24-byte first line so the stray value comes before any key; the empty
    // file is the only row without head, so only there is ok unreadable.
    const Row rows[] = {
        {"byte order mark", "\xef\xbb\xbf" + head, true},
        {"wrong first line", "REGEDIT4\n" + head.mid(head.indexOf('\n')), true},
        {"CR LF line ends", QByteArray(head).replace("\n", "\r\n"), true},
        {"empty file", QByteArray(), false},
        {"unterminated string", head + "\"a\"=\"abc\n\"b\"=\"c\"\n", true},
        {"unterminated name", head + "\"a=\"abc\"\n", true},
        {"escape at the line end", head + "\"a\"=\"abc\\\n", true},
        {"truncated after a continuation", head + "\"b\"=hex:01,02,\\", true},
        {"truncated in the middle of a value", head + "\"b\"=\"half", true},
        {"text after a continuation", head + "\"b\"=hex:01,\\ 02\n", true},
        {"byte above ff", head + "\"b\"=hex:100\n", true},
        {"bad dword", head + "\"d\"=dword:xyz\n", true},
        {"dword too long", head + "\"d\"=dword:123456789\n", true},
        {"unknown type", head + "\"d\"=str(3):\"x\"\n", true},
        {"missing '='", head + "\"d\" \"x\"\n", true},
        {"text after a string", head + "\"d\"=\"x\" y\n", true},
        {"invalid UTF-8", head + "\"d\"=\"\xff\xfe\"\n", true},
        {"NUL byte", head + "\"d\"=\"a\0b\"\n", true},
        {"unrecognised line", head + "garbage\n", true},
        {"value outside a key", "WINE REGISTRY Version 2\n\"a\"=\"b\"\n" + head.mid(24), true},
        {"key without ']'", head + "[Software\\\\Bad\n\"ok\"=\"no\"\n", true},
        {"text after the key name", head + "[Software\\\\X] 12 junk\n", true},
        {"key twice", head + "[software\\\\good] 2\n\"more\"=\"x\"\n", true},
        {"huge broken line", head + "\"h\"=\"" + QByteArray(4 << 20, 'x') + "\n", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WineRegistryFile file(row.text);
        EXPECT_FALSE(file.isClean());
        EXPECT_FALSE(file.issues().isEmpty());
        // Every edit is refused on a flagged file, which keeps serialize returning the input
        // exactly.
        EXPECT_FALSE(file.setValue(u"Software\\Good", u"ok", sz("no"), Now));
        EXPECT_FALSE(file.deleteValue(u"Software\\Good", u"ok", Now));
        EXPECT_FALSE(file.deleteKey(u"Software\\Good", Now));
        EXPECT_EQ(file.serialize(), row.text);
        if (row.goodValueReadable) {
            EXPECT_EQ(file.value(u"Software\\Good", u"ok"), sz("yes"));
        }
    }
    // Values below a broken key line do not land in the key before it.
    const WineRegistryFile broken(head + "[Software\\\\Bad\n\"late\"=\"no\"\n");
    // The key line lacks its ], so late must not be filed under Software\\Good.
    EXPECT_FALSE(broken.value(u"Software\\Good", u"late"));
    // A key given twice reads as Wine merges it: later values win.
    const WineRegistryFile twice(head + "[software\\\\good] 2\n\"ok\"=\"again\"\n\"more\"=\"x\"\n");
    // The second section's ok overrides the first, and valueNames lists the merged names once
    // each, sorted.
    EXPECT_EQ(twice.value(u"Software\\Good", u"ok"), sz("again"));
    EXPECT_EQ(twice.valueNames(u"Software\\Good"), QStringList({"more", "ok"}));
}

// looksCutOff and hasCrLfLineEnds pick out files whose shape differs from a Wine save, while
// values stay readable wherever the text holds them.
TEST(WineRegistryFileTest, TellsFilesWineWouldNotHaveSavedThatWay)
{
    // A complete file with a #time line; a final key line after it without one makes the file look
    // cut off, unlike a file that has no #time lines at all.
    const QByteArray timed = "WINE REGISTRY Version 2\n\n[Software\\\\A] 1\n#time=1d9a1b2c3d4e5f6\n\"v\"=\"1\"\n";
    const struct
    {
        const char *name;
        QByteArray text;
        bool cutOff;
        bool crLf;
    } rows[] = {
        {"saved by Wine 8", fixture("written_by_wine8.reg"), false, false},
        {"an empty key last, in a file without #time lines", "WINE REGISTRY Version 2\n\n[Software\\\\A] 1\n", false, false},
        {"cut in the middle of the last line", timed.chopped(1), true, false},
        {"cut after the last key line", timed + "\n[Software\\\\B] 2\n", true, false},
        {"CR LF line ends", QByteArray(timed).replace("\n", "\r\n"), false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const WineRegistryFile file(row.text);
        EXPECT_EQ(file.looksCutOff(), row.cutOff);
        EXPECT_EQ(file.hasCrLfLineEnds(), row.crLf);
        // chopped(1) removes only the final newline, so v is still read in that row.
        EXPECT_EQ(file.value(u"Software\\A", u"v").has_value(), row.text.contains("\"v\""));
    }
}

TEST(WineRegistryFileTest, HugeValidLinesAreRead)
{
    // 1 << 20 code units of é build one very long value line for the writer and the reader.
    const QString big(1 << 20, u'\u00e9');
    // newFileHeader(true) gives the starting text of a fresh file, and the file then gets its
    // first key.
    WineRegistryFile file(WineRegistryFile::newFileHeader(true));
    file.setValue(u"Software\\Big", u"v", sz(big), Now);
    const WineRegistryFile reparsed(file.serialize());
    EXPECT_TRUE(reparsed.isClean());
    EXPECT_EQ(reparsed.value(u"Software\\Big", u"v"), sz(big));
}

// legacy_valid.reg has no final newline; edits next to that end must still produce text that
// parses again without issues.
TEST(WineRegistryFileTest, EditsOfAFileWithoutFinalNewlineStayWellFormed)
{
    const QByteArray text = fixture("legacy_valid.reg");
    ASSERT_FALSE(text.endsWith('\n'));
    WineRegistryFile file(text);
    file.setValue(u"Software\\Legacy\\Empty", u"a", sz("1"), Now);
    file.setValue(u"Software\\Legacy\\NoStamp", u"b", sz("2"), Now);
    file.setValue(u"Zzz", u"c", sz("3"), Now);
    const WineRegistryFile reparsed(file.serialize());
    EXPECT_TRUE(reparsed.isClean()) << reparsed.issues().join(u'\n').toStdString();
    EXPECT_EQ(reparsed.value(u"Software\\Legacy\\Empty", u"a"), sz("1"));
    EXPECT_EQ(reparsed.value(u"Software\\Legacy\\NoStamp", u"b"), sz("2"));
    EXPECT_EQ(reparsed.value(u"Zzz", u"c"), sz("3"));
    // A key line without a timestamp gets one; no #time line is invented.
    EXPECT_TRUE(file.serialize().contains("[Software\\\\Legacy\\\\NoStamp]" + NowKeyStamp + "\n#class=\"Data\"\n"));
    // The trailing comment line gets its newline back before the blank line that leads the
    // appended section.
    EXPECT_TRUE(file.serialize().contains("; trailing comment\n\n[Zzz]"));
}
