/*
 * Tests TkvIniFile end to end: writing sections to disk byte for byte, parsing text and files with
 * their byte-order marks and code pages, appending on repeated loads, saving on destruction, and
 * reading and writing typed values. Each test runs in a fresh temporary folder with fixed code
 * pages and the C locale, so saved bytes and number texts are predictable. Most checks compare
 * dump(), which flattens every section and entry in order. Together the cases pin down that a
 * header repeated on load, even in another letter case, becomes a new section carrying copies of
 * the first occurrence's entries.
 */
#include "storage/TkvIniFile.h"

#include "platform/CodePageSettings.h"
#include "platform/EConvertError.h"
#include "platform/EListError.h"
#include "storage/EFCreateError.h"
#include "storage/EFOpenError.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// "[A]k=v;k2=v2|[B]" for every section in order.
QString dump(const TkvCustomIniFile &ini)
{
    // Sections are listed by position, not by name, so repeated headers each show up.
    QStringList sections;
    for (int i = 0; i < ini.Count(); ++i) {
        const TkvIniSection *section = ini.Sections(i);
        QStringList lines;
        for (int j = 0; j < section->Count(); ++j)
            lines << section->Items(j).Ident + u'=' + section->Items(j).Value;
        sections << u'[' + section->Section() + u']' + lines.join(u';');
    }
    return sections.join(u'|');
}

class TkvIniFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Saving uses the ANSI code page, here UTF-8 (65001); bytes that are not valid UTF-8 are
        // read with the legacy page 1252, which the legacy_1252 row relies on.
        CodePageSettings::setAnsiCodePage(65001);
        CodePageSettings::setLegacyAnsiCodePage(1252);
        // Float values are written with the default locale's separator, so the C locale keeps them
        // as "0.25".
        QLocale::setDefault(QLocale::c());
    }
    // Restores the code pages so a setting changed inside one test does not leak into the next.
    void TearDown() override { CodePageSettings::reset(); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static void writeBytes(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray readBytes(const QString &fileName)
    {
        QFile file(fileName);
        // A missing or unreadable file yields the sentinel "<missing>", so it compares unequal to
        // any real content, including an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString loadedDump(const QByteArray &bytes, const QString &name = QStringLiteral("in.ini")) const
    {
        writeBytes(path(name), bytes);
        TkvIniFile ini;
        // Autosave is off so that destroying ini does not rewrite the file that was just read.
        ini.SetAutoSave(false);
        ini.LoadFromFile(path(name));
        return dump(ini);
    }

    QTemporaryDir m_dir;
};

TEST_F(TkvIniFileTest, WritesTheNineLineExampleByteForByte)
{
    TkvIniFile ini;
    TkvIniSection *options = ini.AddSection(QStringLiteral("Options"));
    options->Add(QStringLiteral("Style"), QStringLiteral("Carbon"));
    options->Add(QStringLiteral("Sound"), true);
    ini.AddSection(QStringLiteral("Empty"));
    // Sound=true is written as "1", and the "Empty" section has no entries.
    ini.AddSection(QStringLiteral("Reopens"))->Add(QStringLiteral("0"), QStringLiteral("C:\\p\\a.dpr"));

    ini.SaveToFile(path(QStringLiteral("Config.ini")));
    // Each section block ends with a blank line, and the entry-less section's block is an empty
    // string, so it adds only its "\r\n\r\n" separator and no header.
    EXPECT_EQ(readBytes(path(QStringLiteral("Config.ini"))),
              QByteArray("[Options]\r\nStyle=Carbon\r\nSound=1\r\n\r\n"
                         "\r\n\r\n"
                         "[Reopens]\r\n0=C:\\p\\a.dpr\r\n\r\n"));
    EXPECT_TRUE(ini.Filename().isEmpty()); // saving does not adopt the name

    // The entry-less section is gone after reloading.
    TkvIniFile reloaded;
    reloaded.LoadFromFile(path(QStringLiteral("Config.ini")));
    EXPECT_EQ(dump(reloaded), QStringLiteral("[Options]Style=Carbon;Sound=1|[Reopens]0=C:\\p\\a.dpr"));
    EXPECT_EQ(reloaded.Filename(), path(QStringLiteral("Config.ini")));
}

struct ReadCase
{
    const char *name;
    QString text;
    QString sections;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class TkvIniFileReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(TkvIniFileReadTest, ParsesText)
{
    TkvIniFile ini;
    ini.LoadFromText(GetParam().text);
    EXPECT_EQ(dump(ini), GetParam().sections);
}

// Cases show that text stops at a NUL, control characters up to space are trimmed but U+00A0 is
// not, comment lines start with ';' after trimming, lines before the first header are dropped, and
// the first '=' splits a trimmed key from its value. Lines without a key or '=' are dropped, while
// bracket lines holding '=' become entries. A header repeated in any letter case, non-ASCII
// included, or "[ ]" after "[]", starts a section that copies the first one's entries and loses
// its own lines.
INSTANTIATE_TEST_SUITE_P(
    Reader, TkvIniFileReadTest,
    testing::Values(
        ReadCase{"empty", QString(), QString()},
        ReadCase{"mixed_line_breaks", QStringLiteral("[S]\r\na=1\nb=2\rc=3\r\n\r\n"), QStringLiteral("[S]a=1;b=2;c=3")},
        ReadCase{"nul_ends_the_text", QStringLiteral("[S]\r\na=1") + QChar(0) + QStringLiteral("b=2\r\n[T]\r\nc=3"),
                 QStringLiteral("[S]a=1")},
        ReadCase{"control_chars_trimmed", QStringLiteral("\t [S] \x01\r\n \x1f a \t= 1 \x0b\r\n"), QStringLiteral("[S]a=1")},
        ReadCase{"non_ascii_blank_kept", QStringLiteral(u"[S]\r\n\u00A0a=1\u00A0"), QStringLiteral(u"[S]\u00A0a=1\u00A0")},
        ReadCase{"comments", QStringLiteral("[S]\r\n;a=1\r\n  ;b=2\r\nc=;3\r\n;[T]"), QStringLiteral("[S]c=;3")},
        ReadCase{"lines_before_first_header", QStringLiteral("a=1\r\n[S]\r\nb=2"), QStringLiteral("[S]b=2")},
        ReadCase{"first_equals_splits", QStringLiteral("[S]\r\nk = a=b = c"), QStringLiteral("[S]k=a=b = c")},
        ReadCase{"no_key_or_no_equals_ignored", QStringLiteral("[S]\r\n=x\r\n  = y\r\nplain\r\nk="), QStringLiteral("[S]k=")},
        ReadCase{"duplicate_keys_kept", QStringLiteral("[S]\r\na=1\r\na=2"), QStringLiteral("[S]a=1;a=2")},
        ReadCase{"header_trimmed_inside", QStringLiteral("[  Options \t]\r\na=1"), QStringLiteral("[Options]a=1")},
        ReadCase{"empty_header", QStringLiteral("[]\r\na=1\r\n[ ]"), QStringLiteral("[]a=1|[]a=1")},
        ReadCase{"header_without_entries", QStringLiteral("[S]\r\n[T]\r\na=1"), QStringLiteral("[S]|[T]a=1")},
        ReadCase{"bracket_lines_that_are_not_headers", QStringLiteral("[S]\r\n[x=y\r\n[\r\n]\r\nz]=1"),
                 QStringLiteral("[S][x=y;z]=1")},
        ReadCase{"headers_differing_in_case", QStringLiteral("[Opt]\r\na=1\r\n[OPT]\r\nb=2"),
                 QStringLiteral("[Opt]a=1|[OPT]a=1")},
        ReadCase{"non_ascii_case", QStringLiteral(u"[Ünï]\r\na=1\r\n[üNÏ]\r\nb=2"), QStringLiteral(u"[Ünï]a=1|[üNÏ]a=1")},
        ReadCase{"identical_headers", QStringLiteral("[S]\r\na=1\r\n[T]\r\nt=1\r\n[S]\r\nb=2\r\na=3"),
                 QStringLiteral("[S]a=1|[T]t=1|[S]a=1")}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST_F(TkvIniFileTest, LoadingAppendsAndTracksTheFileName)
{
    const QString file = path(QStringLiteral("a.ini"));
    // The two headers differ, so loading this file twice adds four sections.
    writeBytes(file, "[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
    TkvIniFile ini;
    ini.SetAutoSave(false);
    ini.LoadFromFile(file);
    // A second load appends rather than replacing what is already held.
    ini.LoadFromFile(file);
    EXPECT_EQ(dump(ini), QStringLiteral("[A]k=1|[B]k=2|[A]k=1|[B]k=2"));
    EXPECT_EQ(ini.Filename(), file);

    // A missing path and a folder are both ignored without an error, and the held sections and
    // file name stay as they were.
    ini.LoadFromFile(path(QStringLiteral("missing.ini")));
    ini.LoadFromFile(m_dir.path()); // a folder is not a file
    EXPECT_EQ(ini.Count(), 4);
    EXPECT_EQ(ini.Filename(), file);

    // Loading text, even empty text, clears the file name but adds no sections.
    ini.LoadFromText(QString());
    EXPECT_EQ(ini.Count(), 4);
    EXPECT_TRUE(ini.Filename().isEmpty());
}

TEST_F(TkvIniFileTest, UnreadableFileIsAnErrorAndChangesNothing)
{
    // Exists as a regular file, but every read fails.
    if (!QFile::exists(QStringLiteral("/proc/self/mem")))
        GTEST_SKIP() << "no /proc";
    TkvIniFile ini;
    ini.LoadFromText(QStringLiteral("[A]\r\nk=1"));
    ini.SetFilename(QStringLiteral("kept"));
    ini.SetAutoSave(false);
    // The open or read failure throws EFOpenError before anything is changed: the sections and the
    // name set above both survive.
    EXPECT_THROW(ini.LoadFromFile(QStringLiteral("/proc/self/mem")), EFOpenError);
    EXPECT_EQ(dump(ini), QStringLiteral("[A]k=1"));
    EXPECT_EQ(ini.Filename(), QStringLiteral("kept"));
}

TEST_F(TkvIniFileTest, ByteOrderMarksAndLegacyBytesAreReadAndWrittenBackAsAnsi)
{
    const QString text = QStringLiteral(u"[Grüße]\r\n名=值\r\n");
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    // Builds the UTF-16 byte orders by hand, one code unit per QChar; every character here fits in
    // a single unit.
    for (QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    struct Row { const char *name; QByteArray bytes; QString sections; };
    const Row rows[] = {
        {"utf8_bom", "\xEF\xBB\xBF" + text.toUtf8(), QStringLiteral(u"[Grüße]名=值")},
        {"utf16le_bom", utf16le, QStringLiteral(u"[Grüße]名=值")},
        {"utf16be_bom", utf16be, QStringLiteral(u"[Grüße]名=值")},
        {"utf8_plain", text.toUtf8(), QStringLiteral(u"[Grüße]名=值")},
        {"legacy_1252", "[Gr\xFC\xDF" "e]\r\nk=\x80\r\n", QStringLiteral(u"[Grüße]k=€")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QString::fromLatin1(row.name));
        writeBytes(file, row.bytes);
        {
            TkvIniFile ini;
            // Autosave is left on, so leaving the block writes the file back in the ANSI code
            // page, UTF-8 here, with no byte-order mark.
            ini.LoadFromFile(file);
            EXPECT_EQ(dump(ini), row.sections);
        } // saved back on destruction
        const QByteArray saved = readBytes(file);
        EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF"));
        QString expected = row.sections;
        // Rebuilds the file text from the dump by inserting a line break after the header's ']'
        // and adding the closing separator, e.g. "[Grüße]名=值" becomes "[Grüße]\r\n名=值\r\n\r\n";
        // each row has a single ']'.
        EXPECT_EQ(QString::fromUtf8(saved), expected.replace(u']', QStringLiteral("]\r\n")) + QStringLiteral("\r\n\r\n"));
    }
}

TEST_F(TkvIniFileTest, SavingEncodesInTheAnsiCodePage)
{
    CodePageSettings::setAnsiCodePage(1252);
    TkvIniFile ini;
    ini.WriteString(QStringLiteral(u"Grüße"), QStringLiteral("k"), QStringLiteral(u"无€"));
    ini.SaveToFile(path(QStringLiteral("cp.ini")));
    // With page 1252, '€' is written as byte 0x80, and '无', which that page cannot hold, becomes
    // '?'.
    EXPECT_EQ(readBytes(path(QStringLiteral("cp.ini"))), QByteArray("[Gr\xFC\xDF" "e]\r\nk=?\x80\r\n\r\n"));
}

TEST_F(TkvIniFileTest, ValuesAreWrittenAsHeldAndReadBackTrimmed)
{
    TkvIniFile ini;
    TkvIniSection *section = ini.AddSection(QStringLiteral(" S "));
    section->Add(QStringLiteral(" key "), QStringLiteral(" a=b "));
    section->Add(QStringLiteral("multi"), QStringLiteral("one\r\ntwo=2\nlost"));
    ini.SaveToFile(path(QStringLiteral("v.ini")));
    // Saving writes header, key and value exactly as held, with no trimming and with the embedded
    // line breaks left in the value.
    EXPECT_EQ(readBytes(path(QStringLiteral("v.ini"))), QByteArray("[ S ]\r\n key = a=b \r\nmulti=one\r\ntwo=2\nlost\r\n\r\n"));

    // On reload the header, key and value are trimmed, each embedded line break starts a new line,
    // and "lost" has no '=', so it is dropped.
    EXPECT_EQ(loadedDump(readBytes(path(QStringLiteral("v.ini")))), QStringLiteral("[S]key=a=b;multi=one;two=2"));
}

TEST_F(TkvIniFileTest, SavingWithoutSectionsTouchesNothing)
{
    const QString existing = path(QStringLiteral("existing.ini"));
    writeBytes(existing, "keep me");
    TkvIniFile ini;
    // With no sections, saving neither overwrites an existing file nor creates a new one.
    ini.SaveToFile(existing);
    ini.SaveToFile(path(QStringLiteral("new.ini")));
    ini.AddSection(QStringLiteral("S"));
    // Clear removes sections again, so the save after it also touches nothing.
    ini.Clear();
    ini.SaveToFile(existing);
    EXPECT_EQ(readBytes(existing), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.ini"))));
}

TEST_F(TkvIniFileTest, FailedSaveThrowsAndKeepsEverything)
{
    TkvIniFile ini;
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // A path inside a missing folder and a path that is a folder must both fail with EFCreateError
    // carrying a message.
    for (const QString &target : {path(QStringLiteral("missing/x.ini")), path(QStringLiteral("folder"))}) {
        SCOPED_TRACE(target.toStdString());
        try {
            ini.SaveToFile(target);
            ADD_FAILURE() << "no file error";
        } catch (const EFCreateError &error) {
            EXPECT_FALSE(error.Message().isEmpty());
        }
    }
    // The failed save must not delete or replace the folder, and the held entries stay.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder"))).isDir());
    EXPECT_EQ(dump(ini), QStringLiteral("[S]k=v"));
}

TEST_F(TkvIniFileTest, SaveReplacesTheFileWithoutLeftovers)
{
    const QString file = path(QStringLiteral("Config.ini"));
    writeBytes(file, "[Old]\r\nx=1\r\n");
    TkvIniFile ini;
    ini.WriteInteger(QStringLiteral("New"), QStringLiteral("y"), 2);
    ini.SaveToFile(file);
    EXPECT_EQ(readBytes(file), QByteArray("[New]\r\ny=2\r\n\r\n"));
    // The folder listing includes hidden files, so a temporary or backup copy left beside
    // Config.ini would fail this check.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Config.ini")});
}

TEST_F(TkvIniFileTest, AutoSaveOnDestruction)
{
    struct Row { const char *name; bool autoSave; bool deleteFile; bool forget; bool saved; };
    // The destructor saves only when autosave is on, the tracked file still exists, and a later
    // text load has not cleared the name.
    const Row rows[] = {
        {"loaded_file_is_saved", true, false, false, true},
        {"autosave_off", false, false, false, false},
        {"deleted_file_is_not_recreated", true, true, false, false},
        {"text_load_forgets_the_name", true, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QString::fromLatin1(row.name));
        writeBytes(file, "[S]\r\nk=old\r\n");
        {
            TkvIniFile ini;
            ini.LoadFromFile(file);
            ini.SetAutoSave(row.autoSave);
            // The change makes a save visible: saved files read "k=new", unsaved ones keep
            // "k=old".
            ini.Sections(0)->SetIniValueString(QStringLiteral("k"), QStringLiteral("new"));
            if (row.deleteFile)
                QFile::remove(file);
            if (row.forget)
                ini.LoadFromText(QString());
        }
        // A deleted file must stay missing; otherwise the file holds the new value only when
        // saved.
        const QByteArray expected = row.deleteFile ? QByteArray("<missing>")
                                    : row.saved    ? QByteArray("[S]\r\nk=new\r\n\r\n")
                                                   : QByteArray("[S]\r\nk=old\r\n");
        EXPECT_EQ(readBytes(file), expected);
    }

    // Never loaded: nothing is written anywhere.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    { TkvIniFile ini; ini.AddSection(QStringLiteral("S"))->Add(QStringLiteral("k"), 1); }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// Kept at namespace scope because a QtMessageHandler is a plain function pointer with no context
// of its own.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

TEST_F(TkvIniFileTest, FailedAutoSaveIsLoggedNotThrown)
{
    // An existing file whose folder takes no new files, even for root.
    const QString target = QStringLiteral("/proc/self/status");
    // Skipped where /proc is absent, because the test needs a real, existing file that cannot be
    // replaced.
    if (!QFileInfo(target).isFile())
        GTEST_SKIP() << "no /proc";
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // The destructor tries to save to the target and fails; the failure must not escape the
    // destructor.
    EXPECT_NO_THROW({
        auto ini = std::make_unique<TkvIniFile>();
        ini->WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        ini->SetFilename(target);
        ini.reset();
    });
    // The previous handler is restored before the count is checked, so later Qt warnings go back
    // to it.
    qInstallMessageHandler(previous);
    // Exactly one warning is logged for the failed autosave.
    EXPECT_EQ(g_warnings.size(), 1);
}

TEST_F(TkvIniFileTest, SectionListOperations)
{
    TkvIniFile ini;
    EXPECT_EQ(ini.Count(), 0);
    EXPECT_TRUE(ini.AutoSave());
    TkvIniSection *first = ini.AddSection(QStringLiteral("S"));
    ini.AddSection(QStringLiteral("T"));
    // AddSection never merges with an existing name; the third call returns a new section.
    TkvIniSection *second = ini.AddSection(QStringLiteral("S")); // always appended
    EXPECT_NE(first, second);
    EXPECT_EQ(ini.GetSections(), (QStringList{QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("S")}));
    EXPECT_EQ(ini.GetSectionIndex(QStringLiteral("T")), 1);
    // Index lookup is case-sensitive, unlike the merging of headers on load.
    EXPECT_EQ(ini.GetSectionIndex(QStringLiteral("s")), -1);
    EXPECT_EQ(ini.GetSection(2), second);

    // DelectSection removes only the first section with that name, and an unknown name is ignored.
    ini.DelectSection(QStringLiteral("S"));
    ini.DelectSection(QStringLiteral("absent"));
    EXPECT_EQ(ini.GetSections(), (QStringList{QStringLiteral("T"), QStringLiteral("S")}));
    EXPECT_EQ(ini.Sections(1), second);

    // Both -1 and Count() are outside the list and throw EListError.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(ini.Sections(index), EListError);
        EXPECT_THROW(ini.GetSection(index), EListError);
    }
    ini.Clear();
    EXPECT_EQ(ini.GetCount(), 0);
}

TEST_F(TkvIniFileTest, LookupsAfterLoadingAreCaseSensitive)
{
    TkvIniFile ini;
    // The header is trimmed to "Options" on load, but both the section and key lookups need the
    // exact case.
    ini.LoadFromText(QStringLiteral("[ Options ]\r\nStyle=Carbon"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("Style"), QString()), QStringLiteral("Carbon"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("options"), QStringLiteral("Style"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("style"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(TkvIniFileTest, WritesGoToTheFirstMatch)
{
    TkvIniFile ini;
    // The load yields [S], [T], and a second [S] holding copies of k=1 and k=2.
    ini.LoadFromText(QStringLiteral("[S]\r\nk=1\r\nk=2\r\n[T]\r\nx=1\r\n[S]"));
    // Each write goes to the first matching section and the first matching key; a missing key is
    // appended to that section, and a missing section is appended at the end.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("one"));
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("i"), -5);
    ini.WriteBoolean(QStringLiteral("New"), QStringLiteral("b"), true);
    ini.WriteInt64(QStringLiteral("New"), QStringLiteral("l"), qint64(1) << 40);
    ini.WriteFloat(QStringLiteral("New"), QStringLiteral("f"), 0.25);
    // The copied second [S] is unaffected by writes to the first, so the copies are independent
    // entries.
    EXPECT_EQ(dump(ini), QStringLiteral("[S]k=one;k=2;i=-5|[T]x=1|[S]k=1;k=2|[New]b=1;l=1099511627776;f=0.25"));
}

TEST_F(TkvIniFileTest, ReadsWithDefaults)
{
    TkvIniFile ini;
    ini.LoadFromText(QStringLiteral("[S]\r\nempty=\r\nbig=256\r\ntwo=2\r\nbad=x\r\nl=-9000000000\r\nf=2.5"));
    const QString s = QStringLiteral("S");
    // A key that is present but empty returns its empty value, not the default; the default comes
    // back only for a missing section or key.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("T"), QStringLiteral("empty"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("absent"), -7), -7);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("two"), 0), 2);
    // 256 has a low byte of 0, so it reads as false even with a true default.
    EXPECT_FALSE(ini.ReadBoolean(s, QStringLiteral("big"), true));
    EXPECT_TRUE(ini.ReadBoolean(s, QStringLiteral("two"), false));
    EXPECT_TRUE(ini.ReadBoolean(s, QStringLiteral("absent"), true));
    EXPECT_EQ(ini.ReadInt64(s, QStringLiteral("l"), 0), -9000000000LL);
    EXPECT_EQ(ini.ReadInt64(s, QStringLiteral("absent"), qint64(1) << 50), qint64(1) << 50);
    EXPECT_EQ(ini.ReadFloat(s, QStringLiteral("f"), 0), 2.5);
    EXPECT_EQ(ini.ReadFloat(s, QStringLiteral("absent"), 0.1), 0.1);

    // A present value is parsed as it is: an empty one is not a number.
    EXPECT_THROW(ini.ReadInteger(s, QStringLiteral("empty"), 3), EConvertError);
    EXPECT_THROW(ini.ReadInteger(s, QStringLiteral("bad"), 3), EConvertError);
    EXPECT_THROW(ini.ReadBoolean(s, QStringLiteral("bad"), true), EConvertError);
    EXPECT_THROW(ini.ReadInt64(s, QStringLiteral("bad"), 3), EConvertError);
    EXPECT_THROW(ini.ReadFloat(s, QStringLiteral("bad"), 3), EConvertError);
    // -9000000000 fits ReadInt64 but is outside the 32-bit range of ReadInteger, so it throws.
    EXPECT_THROW(ini.ReadInteger(s, QStringLiteral("l"), 0), EConvertError); // outside 32 bits
}

TEST_F(TkvIniFileTest, LargeFilesLoadInOnePass)
{
    // Many headers, each repeated in another case: gathering per header must
    // not rescan the file.
    constexpr int sections = 25000;
    QByteArray bytes;
    bytes.reserve(sections * 40);
    for (int i = 0; i < sections; ++i)
        bytes += "[Sec" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\nv=x\r\n";
    for (int i = 0; i < sections; ++i)
        bytes += "[SEC" + QByteArray::number(i) + "]\r\nk=lost\r\n";
    writeBytes(path(QStringLiteral("big.ini")), bytes);

    TkvIniFile ini;
    ini.SetAutoSave(false);
    ini.LoadFromFile(path(QStringLiteral("big.ini")));
    // Every upper-case header still becomes its own section, giving 50000 sections.
    ASSERT_EQ(ini.Count(), 2 * sections);
    for (int i : {0, sections / 2, sections - 1}) {
        EXPECT_EQ(ini.Sections(i)->GetIniValueInteger(QStringLiteral("k")), i);
        EXPECT_EQ(ini.Sections(sections + i)->Section(), QStringLiteral("SEC%1").arg(i));
        // The upper-case copy carries k=i from the first header, and its own "k=lost" line is
        // dropped.
        EXPECT_EQ(ini.Sections(sections + i)->GetIniValueInteger(QStringLiteral("k")), i);
    }
}

} // namespace
