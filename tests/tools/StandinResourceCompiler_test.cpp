/*
 * Runs the built resource-compiler tool as a child process inside a fresh temporary folder and
 * checks both what it prints and the binary .res file it writes. The fixture writes input files,
 * runs the tool with a fixed locale, and reads files back, while readRes and its little-endian
 * helpers parse each 32-bit resource header so that single resources can be compared. One test
 * traces a full script with icons, a bitmap and data blocks. Another checks the output-file
 * option, and a third checks that each kind of script error fails with a line-numbered message and
 * leaves no .res behind.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

// Lets gtest print a failed QStringList comparison as one indented item per line instead of raw
// bytes.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "\n  " << list.join(QStringLiteral("\n  ")).toStdString();
}

namespace {

// One entry of a .res file as the test reads it back.
struct ResEntry
{
    QString type; // "#10" for a number, else the name
    // Same encoding as type: "#n" for a numeric id, otherwise the text as stored in the file.
    QString name;
    // Memory flags word, such as 0x0030 or 0x1030 in the expectations below.
    quint16 flags;
    // Language id: the primary language is in the low 10 bits and the sublanguage is above them,
    // so "LANGUAGE 7, 1" gives 0x0407.
    quint16 language;
    QByteArray data;
};

quint16 u16(const QByteArray &b, qsizetype at)
{
    // The caller must make sure that two bytes exist at this offset; no bounds check is made.
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Reads a type or name field and moves at past it. A 0xFFFF marker means a 16-bit number follows,
// so FF FF 03 00 gives "#3" and at moves by 4. Otherwise the field is a zero-terminated UTF-16
// string, and at moves past the terminator.
QString readId(const QByteArray &b, qsizetype &at)
{
    if (u16(b, at) == 0xFFFF) {
        const QString id = QLatin1Char('#') + QString::number(u16(b, at + 2));
        at += 4;
        return id;
    }
    QString text;
    // Each UTF-16 unit becomes one QChar without surrogate handling, which is enough for the ASCII
    // names used here.
    for (; u16(b, at) != 0; at += 2)
        text.append(QChar(u16(b, at)));
    at += 2;
    return text;
}

// Reads a 32-bit .res file; fails the test on a malformed one.
QList<ResEntry> readRes(const QByteArray &b)
{
    QList<ResEntry> entries;
    qsizetype at = 0;
    while (at < b.size()) {
        // EXPECT rather than ASSERT, because an ASSERT cannot return a value from a non-void
        // function; a short file therefore records a failure and parsing goes on.
        EXPECT_LE(at + 32, b.size());
        EXPECT_EQ(at % 4, 0);
        const quint32 dataSize = u32(b, at);
        const quint32 headerSize = u32(b, at + 4);
        qsizetype field = at + 8;
        ResEntry e;
        e.type = readId(b, field);
        e.name = readId(b, field);
        // Type and name are padded to a 4-byte boundary, and after that come a 32-bit data
        // version, the flags and language words, then two more 32-bit fields. That makes field +
        // 16 the end of the header. For the leading empty entry, field is 16, the flags sit at 20,
        // and the header ends at 32, which equals its size 0x20.
        field = (field + 3) / 4 * 4;
        e.flags = u16(b, field + 4);
        e.language = u16(b, field + 6);
        EXPECT_EQ(field + 16, at + qsizetype(headerSize));
        e.data = b.mid(at + headerSize, dataSize);
        entries.append(e);
        // Every entry's data is padded to a 4-byte boundary before the next header.
        at = (at + headerSize + dataSize + 3) / 4 * 4;
    }
    return entries;
}

class StandinResourceCompilerTest : public testing::Test
{
protected:
    // Creates any missing parent folders, so names with subfolders such as "My Res/icons/app.ico"
    // work. Returns the absolute path.
    QString write(const QString &relative, const QByteArray &content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    int run(const QStringList &arguments, QStringList *lines = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL=C keeps the tool's messages independent of the caller's locale.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        // Points WINEPREFIX at a folder that does not exist inside the temporary dir, so the child
        // never inherits the caller's own setting.
        environment.insert(QStringLiteral("WINEPREFIX"), m_dir.filePath(QStringLiteral("no-prefix")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.path());
        // ZEMBLAR_BIN_DIR is a compile-time string macro, so the tool's path is fixed when the
        // test is built. A tool that is not yet finished after 30 s fails the test.
        process.start(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-brcc32"), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        const QByteArray out = process.readAllStandardOutput();
        // Every "\n" the tool prints must be part of a "\r\n", which means all output lines end in
        // CRLF.
        EXPECT_EQ(out.count("\n"), out.count("\r\n"));
        if (lines) {
            *lines = QString::fromLatin1(out).split(QStringLiteral("\r\n"));
            // Blank lines are dropped, so callers compare only lines that have text.
            lines->removeAll(QString());
        }
        // A crash or kill gives -1, which no expectation here accepts.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QByteArray read(const QString &relative)
    {
        QFile file(m_dir.filePath(relative));
        // A missing output file reads as an empty array, and readRes turns that into an empty
        // list.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each test gets its own folder, which is removed when the fixture is destroyed. All relative
    // paths above resolve against it.
    QTemporaryDir m_dir;
};

TEST_F(StandinResourceCompilerTest, CompilesScriptIntoResFile)
{
    // An icon file with two images (8 and 4 bytes of image data).
    QByteArray icon("\0\0\1\0\2\0", 6);
    const QByteArray images[2] = {QByteArray("IMAGE-01"), QByteArray("IMG2")};
    // Image data starts after the 6-byte header and two 16-byte directory entries, at 38. Image 0
    // occupies 38..45 and image 1 starts at 46.
    quint32 offset = 6 + 2 * 16;
    for (const QByteArray &image : images) {
        // Each directory entry holds width 16, height 16, no palette, reserved 0, 1 plane and 32
        // bits per pixel. The size of the image and its offset follow.
        char entry[16] = {16, 16, 0, 0, 1, 0, 32, 0};
        qToLittleEndian(quint32(image.size()), entry + 8);
        qToLittleEndian(offset, entry + 12);
        icon.append(entry, 16);
        offset += quint32(image.size());
    }
    icon.append(images[0]).append(images[1]);
    write(QStringLiteral("My Res/icons/app.ico"), icon);
    write(QStringLiteral("My Res/pic.bmp"), QByteArray("BM") + QByteArray(12, 'h') + "pixels");
    write(QStringLiteral("My Res/blob.bin"), QByteArray("\x00\x01\x02", 3));
    // The script writes the icon path with an escaped backslash and in a different case from the
    // file on disk, and the tool must still resolve it. The bitmap name is unquoted and comes
    // after a block comment.
    write(QStringLiteral("My Res/App.rc"),
          "#include <windows.h>\r\n"
          "#define IGNORED 1\r\n"
          "// icons\r\n"
          "MainIcon ICON \"icons\\\\APP.ICO\"\r\n"
          "/* a bitmap, named without quotes */ Logo BITMAP PRELOAD pic.bmp\r\n"
          "LANGUAGE 7, 1\r\n"
          "Data RCDATA DISCARDABLE\r\nBEGIN\r\n  \"A\\tB\", 0x4443, 1L, L\"\xC3\xA9\"\r\nEND\r\n"
          "7 MYTYPE { \"x\" }\r\n"
          "\"Quoted\" RCDATA \"blob.bin\"\r\n");

    QStringList lines;
    // The wrapper passes the script's path unquoted: a blank splits it in two.
    EXPECT_EQ(run({QStringLiteral("-r"), m_dir.filePath(QStringLiteral("My")), QStringLiteral("Res/App.rc")}, &lines), 0);
    // A successful run prints only the banner line.
    EXPECT_EQ(lines, QStringList({"Borland Resource Compiler  Version 5.40"}));

    const QByteArray res = read(QStringLiteral("My Res/App.res"));
    // The empty resource that marks a 32-bit .res file.
    EXPECT_EQ(res.left(32), QByteArray("\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0", 16) + QByteArray(16, '\0'));
    const QList<ResEntry> entries = readRes(res);
    // The leading empty marker, two icon images, the icon group, and one entry each for the
    // bitmap, the RCDATA block, MYTYPE and the quoted RCDATA.
    ASSERT_EQ(entries.size(), 1 + 2 + 1 + 1 + 1 + 1 + 1);
    struct Expected
    {
        const char *type;
        const char *name;
        quint16 flags;
        quint16 language;
        QByteArray data;
    } expected[] = {
        {"#3", "#1", 0x1010, 0x0409, images[0]},
        {"#3", "#2", 0x1010, 0x0409, images[1]},
        {"#14", "MAINICON", 0x1030, 0x0409, QByteArray("\0\0\1\0\2\0", 6) + icon.mid(6, 12) + QByteArray("\1\0", 2) + icon.mid(22, 12) + QByteArray("\2\0", 2)},
        {"#2", "LOGO", 0x0070, 0x0409, QByteArray("pixels")},
        {"#10", "DATA", 0x1030, 0x0407, QByteArray("A\tBCD\1\0\0\0\xE9\0", 11)},
        {"MYTYPE", "#7", 0x0030, 0x0407, QByteArray("x")},
        {"#10", "QUOTED", 0x0030, 0x0407, QByteArray("\x00\x01\x02", 3)},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // Index + 1 skips the empty marker entry.
        const ResEntry &e = entries.at(qsizetype(i) + 1);
        EXPECT_EQ(e.type, QLatin1String(expected[i].type));
        EXPECT_EQ(e.name, QLatin1String(expected[i].name));
        EXPECT_EQ(e.flags, expected[i].flags);
        EXPECT_EQ(e.language, expected[i].language);
        EXPECT_EQ(e.data, expected[i].data);
    }
}

TEST_F(StandinResourceCompilerTest, OutputFileOption)
{
    // The script uses LF line endings, unlike the CRLF script in the test above.
    write(QStringLiteral("a.rc"), "X RCDATA { 1 }\n");
    QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
    // "-fo" is glued to a path that is relative to the working folder. The out folder is created
    // first.
    EXPECT_EQ(run({QStringLiteral("-r"), QStringLiteral("-foout/b.res"), QStringLiteral("a.rc")}), 0);
    // Two entries: the empty marker and X.
    EXPECT_EQ(readRes(read(QStringLiteral("out/b.res"))).size(), 2);
    // With -fo, no .res is written next to the script.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("a.res"))));
}

TEST_F(StandinResourceCompilerTest, ProblemsFailWithoutWritingAnything)
{
    write(QStringLiteral("bad.ico"), "not an icon");
    struct Case
    {
        const char *name;
        QByteArray script;
        QString error;
    } cases[] = {
        {"unsupportedStatement", "X RCDATA { 1 }\nD DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", "Error s.rc 2: DIALOG resources are not supported"},
        {"stringTable", "STRINGTABLE\nBEGIN\n 1, \"a\"\nEND\n", "Error s.rc 1: STRINGTABLE resources are not supported"},
        {"missingFile", "\n\nX RCDATA \"gone.bin\"\n", "Error s.rc 3: File not found: gone.bin"},
        {"badIcon", "I ICON bad.ico\n", "Error s.rc 1: Invalid icon file"},
        {"unterminatedString", "X RCDATA { \"abc\n }\n", "Error s.rc 1: Unterminated string"},
        {"openBlock", "X RCDATA {\n 1,\n", "Error s.rc 3: Unexpected end of file in a data block"},
        {"noType", "X\n", "Error s.rc 1: Expecting resource type name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("s.rc"), c.script);
        QStringList lines;
        // Exit code 1, with the error on the line after the banner. lines.value(1) yields an empty
        // string if the error line is missing.
        EXPECT_EQ(run({QStringLiteral("-r"), QStringLiteral("s.rc")}, &lines), 1);
        EXPECT_EQ(lines.value(1), c.error);
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("s.res"))));
    }

    QStringList lines;
    EXPECT_EQ(run({QStringLiteral("-r"), QStringLiteral("none.rc")}, &lines), 1);
    // A script that cannot be opened is reported without a line number.
    EXPECT_EQ(lines, QStringList({"Borland Resource Compiler  Version 5.40", "Error none.rc: cannot open file"}));
}

} // namespace
