/*
 * Tests a builder that gathers named entries from streams into one byte image, saves it under a
 * 32-bit tag and loads it back. The image is the entry bytes, then one 88-byte record per entry,
 * then a 276-byte header. When compression is on, the saved file is a little-endian length
 * followed by zlib data. The helpers wrap byte arrays in QBuffer to drive WriteStream,
 * SaveToStream, LoadFromStream and Extract. The zlib helpers build or check compressed files by
 * hand. The tests pin the layout and the tag rules, and check that wrong-tag, damaged, truncated
 * or oversized input fails while leaving the pack already loaded untouched.
 */
#include "platform/EConvertError.h"
#include "platform/EListError.h"
#include "sound/TkvDataBuilder.h"
#include "tests/support/CodePageGuard.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <limits>
#include <vector>

namespace {

// A nonzero tag set by the caller is saved without TagText, so only this exact value can load such
// a pack again.
constexpr qint32 CallerTag = 0x11223344;

QByteArray readFile(const QString &name)
{
    QFile file(name);
    // A missing or unreadable file gives an empty array, so tests can compare content that must
    // not exist against empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    // ASSERT inside a void helper only returns from the helper, so a failed write is reported but
    // the calling test keeps running.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The content is copied because QBuffer needs a non-const array. The result is WriteStream's own,
// which is false for empty content. The build type defaults to btCustom.
bool add(TkvDataBuilder &pack, const QByteArray &content, const QString &name, TdBuildType type = TdBuildType::btCustom)
{
    QByteArray bytes = content;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return pack.WriteStream(&buffer, name, type);
}

// EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions returning
// void.
QByteArray saved(TkvDataBuilder &pack)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(pack.SaveToStream(&buffer));
    return out;
}

// Returns LoadFromStream's result unchanged; exceptions it raises, such as EConvertError for tag 0
// on a caller-tagged pack, pass through to the test.
bool load(TkvDataBuilder &pack, int tag, const QByteArray &fileBytes)
{
    QByteArray bytes = fileBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return pack.LoadFromStream(tag, &buffer);
}

// A failed extraction leaves the output empty; ok is optional for tests that only compare bytes.
QByteArray extracted(TkvDataBuilder &pack, int index, bool *ok = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const bool result = pack.Extract(index, &buffer);
    if (ok)
        *ok = result;
    return out;
}

// The size must be at least the inflated length, otherwise uncompress reports Z_BUF_ERROR. On
// success, length holds the bytes actually written, and the resize trims to that.
QByteArray inflateAll(const QByteArray &zlibData, qsizetype size)
{
    QByteArray out(size, '\0');
    uLongf length = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(zlibData.constData()),
                         uLong(zlibData.size())),
              Z_OK);
    out.resize(qsizetype(length));
    return out;
}

// compressBound gives the worst-case output size for the buffer; level 9 is used, the same level
// the builder's own files show in their zlib header.
QByteArray deflateAll(const QByteArray &data)
{
    uLongf length = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    out.resize(qsizetype(length));
    return out;
}

// Builds a compressed file by hand, so a test can declare a length that disagrees with what the
// zlib data really inflates to.
QByteArray withLength(qint32 length, const QByteArray &zlibData)
{
    QByteArray file(4, '\0');
    qToLittleEndian<qint32>(length, file.data());
    return file + zlibData;
}

// Reads a signed little-endian 32-bit value; the caller must keep offset + 4 within the array.
qint32 le32(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// A pack of two entries, the second in a sub-folder, with the caller's tag.
class TkvDataBuilderTest : public testing::Test
{
protected:
    // Names use a backslash as the folder separator. The tag is set after the entries are added,
    // and SetTag does not touch them.
    void SetUp() override
    {
        ASSERT_TRUE(add(pack, "hello", "a.txt", TdBuildType::btText));
        ASSERT_TRUE(add(pack, "\x01\x02\x03", "sub\\b.bin", TdBuildType::btWav));
        pack.SetTag(CallerTag);
    }

    TkvDataBuilder pack;
    QTemporaryDir dir;
};

} // namespace

TEST_F(TkvDataBuilderTest, UncompressedImageHasTheExactLayout)
{
    pack.SetEnabeldCompress(false);
    const QByteArray image = saved(pack);
    // 5 + 3 entry bytes, two 88-byte records and the 276-byte header: 8 + 176 + 276 = 460.
    ASSERT_EQ(image.size(), 8 + 2 * 88 + 276);
    EXPECT_EQ(image.left(8), QByteArray("hello\x01\x02\x03"));

    // Records follow the entry bytes, so the second one starts at 8 + 88 = 96.
    const QByteArray second = image.mid(8 + 88, 88);
    // The name field is 61 bytes, zero-padded after "sub\b.bin".
    QByteArray name(61, '\0');
    name.replace(0, 9, "sub\\b.bin");
    EXPECT_EQ(second.left(61), name);
    EXPECT_EQ(second.mid(61, 3), QByteArray(3, '\0'));
    // DataSize sits at offset 64 of the record.
    EXPECT_EQ(le32(second, 64), 3);
    EXPECT_EQ(quint8(second.at(68)), 16);
    EXPECT_EQ(second.mid(69, 3), QByteArray(3, '\0'));
    // The index field at 72 holds the entry's number, and it is what Extract looks entries up by.
    EXPECT_EQ(le32(second, 72), 1);
    EXPECT_EQ(second.mid(76, 4), QByteArray(4, '\0'));
    // Position is 64-bit at offset 80: the second entry starts after the five bytes of "hello".
    EXPECT_EQ(qFromLittleEndian<qint64>(second.constData() + 80), 5);
    EXPECT_EQ(le32(image.mid(8, 88), 80), 0);
    EXPECT_EQ(quint8(image.at(8 + 68)), 9);

    const QByteArray header = image.right(276);
    // The header holds the tag at 0, the entry count at 4 and Size at 8.
    EXPECT_EQ(le32(header, 0), CallerTag);
    EXPECT_EQ(le32(header, 4), 2);
    EXPECT_EQ(le32(header, 8), 0);
    EXPECT_EQ(header.mid(12), QByteArray(264, '\0')); // no TagText for a caller's tag

    // The builder now holds the whole image.
    EXPECT_EQ(pack.Stream(), image);
    // After a save, DataSize is the image length, 460 here.
    EXPECT_EQ(pack.DataSize(), image.size());
    EXPECT_EQ(pack.Header().Count, 2);
}

// A fresh builder with compression left at its default of on saves the same two entries, so its
// file can be compared with the uncompressed image.
TEST_F(TkvDataBuilderTest, CompressedFileIsLengthThenMaximumLevelZlibOfTheImage)
{
    pack.SetEnabeldCompress(false);
    const QByteArray image = saved(pack);
    TkvDataBuilder again;
    ASSERT_TRUE(add(again, "hello", "a.txt", TdBuildType::btText));
    ASSERT_TRUE(add(again, "\x01\x02\x03", "sub\\b.bin", TdBuildType::btWav));
    again.SetTag(CallerTag);
    const QByteArray file = saved(again);
    // The first four bytes give the inflated length, which must equal the image size.
    EXPECT_EQ(le32(file, 0), image.size());
    EXPECT_EQ(quint8(file.at(4)), 0x78);
    // 0x78 0xDA is the zlib header written for the maximum compression level.
    EXPECT_EQ(quint8(file.at(5)), 0xDA);
    EXPECT_EQ(inflateAll(file.mid(4), image.size()), image);
}

// The tag is the count of whole seconds since 1899-12-30 00:00 local time, wrapped to 32 bits. For
// 2024-05-01 12:34:56.789: 45413 days × 86400 + 45296 = 3923728496 seconds, minus 2^32 gives
// -371238800; milliseconds are dropped.
TEST(TkvDataBuilder, AutomaticTagComesFromLocalTime)
{
    struct Row
    {
        const char *name;
        QDateTime time;
        qint32 tag;
    } rows[] = {
        {"Epoch", QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
        {"TwoDaysAndASecond", QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1)), 172801},
        {"LastPositive", QDateTime(QDate(1968, 1, 18), QTime(3, 14, 7)), std::numeric_limits<qint32>::max()},
        {"Wrapped", QDateTime(QDate(1968, 1, 18), QTime(3, 14, 8)), std::numeric_limits<qint32>::min()},
        {"Recent", QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 789)), -371238800},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TkvDataBuilder::TagFromLocalTime(row.time), row.tag);
    }
}

// Tag 0 makes the save pick a time-based tag and store it as decimal TagText in the header.
TEST_F(TkvDataBuilderTest, TagZeroIsChosenOnSaveAndReadBackFromTagText)
{
    pack.SetTag(0);
    const qint32 before = TkvDataBuilder::TagFromLocalTime(QDateTime::currentDateTime());
    const QString file = dir.filePath("auto.dat");
    ASSERT_TRUE(pack.SaveToFile(file));
    const qint32 tag = pack.Tag();
    // The chosen tag may be up to five seconds later than the one taken before the save, to allow
    // for slow runs.
    EXPECT_GE(qint64(tag) - before, 0);
    EXPECT_LE(qint64(tag) - before, 5);
    EXPECT_EQ(pack.Header().Tag, tag);
    EXPECT_EQ(pack.Header().TagText, QByteArray::number(tag));

    // A reader given 0 takes the tag from TagText; a reader given the real tag matches directly;
    // any other tag fails.
    for (int readTag : {0, int(tag)}) {
        SCOPED_TRACE(readTag);
        TkvDataBuilder reader;
        ASSERT_TRUE(reader.LoadFromFile(readTag, file));
        EXPECT_EQ(reader.Files(), QStringList({"a.txt", "sub\\b.bin"}));
        EXPECT_EQ(extracted(reader, 0), "hello");
        EXPECT_EQ(extracted(reader, 1), "\x01\x02\x03");
        EXPECT_EQ(reader.DataInfos(1).BuildType, TdBuildType::btWav);
    }
    TkvDataBuilder reader;
    EXPECT_FALSE(reader.LoadFromFile(tag + 1, file));
}

TEST_F(TkvDataBuilderTest, CallersTagIsTheOnlyWayIn)
{
    const QByteArray file = saved(pack);
    EXPECT_EQ(pack.Tag(), CallerTag);
    TkvDataBuilder reader;
    EXPECT_TRUE(load(reader, CallerTag, file));
    // Its TagText is empty: tag 0 is a conversion error, or false from a file.
    TkvDataBuilder other;
    EXPECT_THROW(load(other, 0, file), EConvertError);
    writeFile(dir.filePath("caller.dat"), file);
    EXPECT_FALSE(other.LoadFromFile(0, dir.filePath("caller.dat")));
}

// Each bad file is refused, and the pack loaded from good.dat stays fully usable.
TEST_F(TkvDataBuilderTest, WrongTagOrDamagedFileKeepsThePackHeld)
{
    const QString good = dir.filePath("good.dat");
    ASSERT_TRUE(pack.SaveToFile(good));
    TkvDataBuilder other;
    ASSERT_TRUE(add(other, "other content", "other.txt"));
    other.SetTag(CallerTag + 1);
    const QString wrong = dir.filePath("wrong.dat");
    ASSERT_TRUE(other.SaveToFile(wrong));
    const QString damaged = dir.filePath("damaged.dat");
    // The saved file is compressed by default, so 40 bytes cut it off inside the zlib data.
    writeFile(damaged, readFile(good).left(40));
    const QString empty = dir.filePath("empty.dat");
    writeFile(empty, {});

    TkvDataBuilder reader;
    ASSERT_TRUE(reader.LoadFromFile(CallerTag, good));
    const TdBuildHeader header = reader.Header();
    // The list ends with a missing file and with the folder itself, which cannot be read as a
    // file.
    for (const QString &file : {wrong, damaged, empty, dir.filePath("missing.dat"), dir.path()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(reader.LoadFromFile(CallerTag, file));
        EXPECT_EQ(reader.Count(), 2);
        EXPECT_EQ(reader.Header(), header);
        EXPECT_EQ(extracted(reader, 0), "hello");
    }
}

TEST_F(TkvDataBuilderTest, ExtractFindsEntriesByIndexFieldOnly)
{
    const QByteArray file = saved(pack);
    TkvDataBuilder reader;
    ASSERT_TRUE(load(reader, CallerTag, file));
    // No record carries index 2, -1 or 1000, so Extract fails and DataInfos returns a
    // default-constructed record.
    for (int index : {2, -1, 1000}) {
        SCOPED_TRACE(index);
        bool ok = true;
        EXPECT_TRUE(extracted(reader, index, &ok).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(reader.DataInfos(index), TdBuildDataInfo{});
    }
    // Appends at the stream's current position.
    QByteArray out = "> ";
    QBuffer buffer(&out);
    // Opened with Append, the buffer is positioned after "> ", and Extract writes from there.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    EXPECT_TRUE(reader.Extract(0, &buffer));
    EXPECT_EQ(out, "> hello");

    // The file form writes the entry, and leaves the file alone for an unknown index.
    const QString target = dir.filePath("one.txt");
    EXPECT_TRUE(reader.Extract(0, target));
    EXPECT_EQ(readFile(target), "hello");
    // An unknown index leaves the existing target file as it was.
    EXPECT_FALSE(reader.Extract(7, target));
    EXPECT_EQ(readFile(target), "hello");
}

TEST_F(TkvDataBuilderTest, EmptyOrUnreadableStreamAddsNoEntry)
{
    // An empty stream and an unopened buffer each return false and add no record.
    EXPECT_FALSE(add(pack, {}, "empty.txt"));
    QBuffer closed;
    EXPECT_FALSE(pack.WriteStream(&closed, "closed.txt", TdBuildType::btText));
    EXPECT_EQ(pack.Count(), 2);
    // WriteFile on a missing file throws rather than returning false.
    EXPECT_THROW(pack.WriteFile(dir.filePath("missing.bin"), "x", TdBuildType::btCustom), std::exception);

    writeFile(dir.filePath("c.bin"), "from a file");
    EXPECT_TRUE(pack.WriteFile(dir.filePath("c.bin"), "c.bin", TdBuildType::btExe));
    // The new entry starts after the 5 + 3 bytes already held, at position 8.
    EXPECT_EQ(pack.DataInfos(2).Position, 8);
    EXPECT_EQ(extracted(pack, 2), "from a file");
}

// ExtractAll turns both backslash and slash into folders, creating them as needed, and reports
// each written file with its full path.
TEST_F(TkvDataBuilderTest, ExtractAllCreatesSubFoldersAndReportsEachFile)
{
    ASSERT_TRUE(add(pack, "deeper", "sub\\deep/c.dat"));
    std::vector<std::pair<int, QString>> progress;
    pack.OnExtractProgress = [&](int index, const QString &name, quint32 size) {
        progress.emplace_back(index, name);
        EXPECT_GT(size, 0u);
    };
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(pack.ExtractAll(out));
    EXPECT_EQ(readFile(out + "/a.txt"), "hello");
    EXPECT_EQ(readFile(out + "/sub/b.bin"), "\x01\x02\x03");
    EXPECT_EQ(readFile(out + "/sub/deep/c.dat"), "deeper");
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[1].first, 1);
    // Paths are compared canonically, since the reported path may be written differently from the
    // one built here.
    EXPECT_EQ(QFileInfo(progress[1].second).canonicalFilePath(), QFileInfo(out + "/sub/b.bin").canonicalFilePath());

    // A missing target folder or a pack with no entries makes ExtractAll return false.
    EXPECT_FALSE(pack.ExtractAll(dir.filePath("no-such-folder")));
    TkvDataBuilder empty;
    EXPECT_FALSE(empty.ExtractAll(out));
}

// Names with "..", absolute paths and drive letters are skipped. The other entries are still
// written, but the call as a whole returns false.
TEST_F(TkvDataBuilderTest, ExtractAllRefusesNamesLeavingTheFolder)
{
    ASSERT_TRUE(add(pack, "evil", "..\\escaped.txt"));
    ASSERT_TRUE(add(pack, "evil", "sub/../../escaped2.txt"));
    ASSERT_TRUE(add(pack, "evil", "/tmp/absolute.txt"));
    ASSERT_TRUE(add(pack, "evil", "C:\\drive.txt"));
    ASSERT_TRUE(add(pack, "fine", "last.txt"));
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    int reported = 0;
    pack.OnExtractProgress = [&](int, const QString &, quint32) { ++reported; };
    EXPECT_FALSE(pack.ExtractAll(out));
    // Three reports: a.txt, sub\b.bin and last.txt; the four refused names report nothing.
    EXPECT_EQ(reported, 3);
    EXPECT_EQ(readFile(out + "/last.txt"), "fine");
    EXPECT_FALSE(QFile::exists(dir.filePath("escaped.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("escaped2.txt")));
    // Nothing is written in the temporary folder except inside out.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"out"});
}

TEST_F(TkvDataBuilderTest, LoadReportsEveryEntryAndCompletion)
{
    int saves = 0;
    // The save completion handler receives the builder as its base type, and is called once per
    // save.
    pack.OnSaveDataComplete = [&](TkvCustomDataBuilder *sender) {
        EXPECT_EQ(sender, &pack);
        ++saves;
    };
    const QByteArray file = saved(pack);
    EXPECT_EQ(saves, 1);

    TkvDataBuilder reader;
    std::vector<std::tuple<int, QString, quint32>> progress;
    int completions = 0;
    reader.OnLoadProgress = [&](int index, const QString &name, quint32 size) { progress.emplace_back(index, name, size); };
    reader.OnLoadDataComplete = [&](TkvCustomDataBuilder *) { ++completions; };
    ASSERT_TRUE(load(reader, CallerTag, file));
    // Load progress gives index, name and size for each entry in table order.
    EXPECT_EQ(progress, (std::vector<std::tuple<int, QString, quint32>>{{0, "a.txt", 5}, {1, "sub\\b.bin", 3}}));
    EXPECT_EQ(completions, 1);
    // A wrong-tag load fires no completion.
    EXPECT_FALSE(load(reader, CallerTag + 1, file));
    EXPECT_EQ(completions, 1);
}

// The declared length must equal what the zlib data inflates to; each wrong length below fails,
// and the pack loaded earlier keeps its entries.
TEST_F(TkvDataBuilderTest, LengthBeyondTheInflatedDataFails)
{
    pack.SetEnabeldCompress(false);
    const QByteArray image = saved(pack);
    const QByteArray stream = deflateAll(image);
    writeFile(dir.filePath("exact.dat"), withLength(image.size(), stream));
    TkvDataBuilder reader;
    ASSERT_TRUE(reader.LoadFromFile(CallerTag, dir.filePath("exact.dat")));

    struct Row
    {
        const char *name;
        qint32 length;
    } rows[] = {{"OneMore", qint32(image.size() + 1)},
                {"Thousandfold", qint32(image.size() * 1000)},
                {"Largest", std::numeric_limits<qint32>::max()},
                {"Negative", -1},
                {"Zero", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QString::fromLatin1(row.name));
        writeFile(file, withLength(row.length, stream));
        EXPECT_FALSE(reader.LoadFromFile(CallerTag, file));
        EXPECT_EQ(extracted(reader, 1), "\x01\x02\x03");
    }
}

TEST_F(TkvDataBuilderTest, BombIsInflatedOnlyUpToTheDeclaredLength)
{
    pack.SetEnabeldCompress(false);
    const QByteArray image = saved(pack);
    // The stream goes on with 64 MiB of zeros after the real image.
    const QByteArray bomb = deflateAll(image + QByteArray(64 << 20, '\0'));
    TkvDataBuilder reader;
    // The declared 460 bytes limit inflation: the load succeeds and holds exactly the image,
    // without inflating the trailing zeros.
    EXPECT_TRUE(load(reader, CallerTag, withLength(image.size(), bomb)));
    EXPECT_EQ(reader.DataSize(), image.size());
    EXPECT_EQ(extracted(reader, 0), "hello");
    // A length far beyond what the stream could hold is refused up front.
    EXPECT_ANY_THROW(load(reader, CallerTag, withLength(std::numeric_limits<qint32>::max(), deflateAll(QByteArray(1 << 20, '\0')))));
}

TEST_F(TkvDataBuilderTest, TruncationAtEveryOffsetFailsCleanly)
{
    // Tag 0 makes both forms carry TagText, so the reader can load with 0.
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        TkvDataBuilder writer;
        ASSERT_TRUE(add(writer, "hello", "a.txt"));
        ASSERT_TRUE(add(writer, "\x01\x02\x03", "sub\\b.bin"));
        writer.SetEnabeldCompress(compress);
        writer.SetTag(0);
        const QString whole = dir.filePath("whole.dat");
        ASSERT_TRUE(writer.SaveToFile(whole));
        const QByteArray file = readFile(whole);

        TkvDataBuilder reader;
        // The reader is set to the writer's mode, since that mode decides whether a file is read
        // as length plus zlib data or as a bare image.
        reader.SetEnabeldCompress(compress);
        ASSERT_TRUE(reader.LoadFromFile(0, whole));
        const QString cut = dir.filePath("cut.dat");
        // A compressed pack may lose its last bytes (zlib end marker and checksum)
        // and still give the whole image: everything before that must fail.
        const qsizetype mustFail = compress ? file.size() - 16 : file.size();
        for (qsizetype length = 0; length < mustFail; ++length) {
            SCOPED_TRACE(length);
            writeFile(cut, file.left(length));
            EXPECT_FALSE(reader.LoadFromFile(0, cut));
            EXPECT_EQ(reader.Count(), 2);
            EXPECT_EQ(extracted(reader, 1), "\x01\x02\x03");
        }
    }
}

// Loading checks only the table's layout, so these records load. Extract and ExtractAll must still
// refuse bytes outside the 4-byte image, including a position whose end would overflow.
TEST(TkvDataBuilder, RecordsPointingOutsideTheImageExtractNothing)
{
    struct Row
    {
        const char *name;
        qint64 position;
        qint32 size;
    } rows[] = {{"PastTheEnd", 1000, 5},
                {"Negative", -1, 5},
                {"NegativeSize", 0, -5},
                {"Overflow", std::numeric_limits<qint64>::max() - 2, 5}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TdBuildDataInfo info;
        info.setName("x");
        info.Position = row.position;
        info.DataSize = row.size;
        TdBuildHeader header;
        header.Tag = 5;
        header.Count = 1;
        TkvDataBuilder reader;
        reader.SetEnabeldCompress(false);
        // The image is four entry bytes, one record and a header with tag 5 and no TagText.
        ASSERT_TRUE(load(reader, 5, "data" + info.toBytes() + header.toBytes()));
        bool ok = true;
        EXPECT_TRUE(extracted(reader, 0, &ok).isEmpty());
        EXPECT_FALSE(ok);
        QTemporaryDir out;
        EXPECT_FALSE(reader.ExtractAll(out.path()));
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
}

TEST(TkvDataBuilder, HeaderWithSizePlacesTheTableOneRecordLater)
{
    TdBuildDataInfo info;
    info.setName("x");
    info.DataSize = 4;
    TdBuildHeader header;
    header.Tag = 5;
    header.Count = 2;
    header.Size = 1;
    // Count 2 with Size 1: the table starts 2 × 88 + 188 bytes before the end,
    // so its second record is read from the header itself.
    TkvDataBuilder reader;
    reader.SetEnabeldCompress(false);
    ASSERT_TRUE(load(reader, 5, "data" + info.toBytes() + header.toBytes()));
    EXPECT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.FileNames(0), "x");
    EXPECT_EQ(extracted(reader, 0), "data");
    header.Count = 3;
    // The image is 4 + 88 + 276 = 368 bytes. Count 2 puts the table at 368 − (2 × 88 + 188) = 4,
    // but Count 3 needs 452 bytes and starts before the image, so the load throws, as it does for
    // a negative count.
    EXPECT_ANY_THROW(load(reader, 5, "data" + info.toBytes() + header.toBytes()));
    header.Count = -1;
    EXPECT_ANY_THROW(load(reader, 5, "data" + info.toBytes() + header.toBytes()));
}

TEST(TkvDataBuilder, EntriesAddedAfterLoadingPointAtTheirBytes)
{
    TkvDataBuilder writer;
    writer.SetTag(9);
    // A pack with no entries saves to just the 276-byte header.
    const QByteArray emptyPack = saved(writer);
    TkvDataBuilder reader;
    ASSERT_TRUE(load(reader, 9, emptyPack));
    EXPECT_EQ(reader.Count(), 0);
    ASSERT_TRUE(add(reader, "later", "later.txt"));
    // After loading, the builder's stream holds the 276 loaded bytes, so the new entry is placed
    // after them.
    EXPECT_EQ(reader.DataInfos(0).Position, 276);
    EXPECT_EQ(extracted(reader, 0), "later");
}

TEST_F(TkvDataBuilderTest, NamesAreAnsiBoundedAndRenamable)
{
    const CodePageGuard pages(65001, 1252);
    // Names are kept as bytes in the record and converted back to text when read.
    pack.SetFileNames(1, QString::fromUtf8("声音\\b.bin"));
    EXPECT_EQ(pack.FileNames(1), QString::fromUtf8("声音\\b.bin"));
    // Index 2 is past the two entries, and -1 is below zero: both raise EListError.
    EXPECT_THROW(pack.FileNames(2), EListError);
    EXPECT_THROW(pack.SetFileNames(-1, "x"), EListError);

    // 59 ASCII bytes then a 3-byte character: the character is dropped whole.
    const QString tooLong = QString(59, 'n') + QString::fromUtf8("音音");
    pack.SetFileNames(0, tooLong);
    EXPECT_EQ(pack.DataInfos(0).DataName, QByteArray(59, 'n'));
    // A 5000-character name is cut to the 60 bytes a name may hold.
    pack.SetFileNames(0, QString(5000, 'm'));
    EXPECT_EQ(pack.FileNames(0), QString(60, 'm'));

    // A name written by the Windows program in its ANSI page.
    TdBuildDataInfo legacy;
    legacy.DataName = "caf\xe9.wav";
    // A name whose bytes are not valid UTF-8 still decodes, here to café.
    EXPECT_EQ(legacy.name(), QString::fromUtf8("café.wav"));
}

TEST_F(TkvDataBuilderTest, ClearDropsEverythingAndFailedSaveChangesNothing)
{
    pack.SetTag(0);
    // The save fails because the folder does not exist; the tag stays 0, no image is built, and
    // the stream still holds only the entry bytes.
    EXPECT_FALSE(pack.SaveToFile(dir.filePath("no-such-folder/pack.dat")));
    EXPECT_EQ(pack.Tag(), 0);
    EXPECT_EQ(pack.DataSize(), 0);
    EXPECT_EQ(pack.Stream(), QByteArray("hello\x01\x02\x03"));
    pack.SetTag(3);
    // Clear drops entries, stream and header, resets the tag to 0 and turns compression back on.
    pack.Clear();
    EXPECT_EQ(pack.Count(), 0);
    EXPECT_EQ(pack.Tag(), 0);
    EXPECT_TRUE(pack.Stream().isEmpty());
    EXPECT_EQ(pack.HeaderSize(), 0);
    EXPECT_TRUE(pack.EnabeldCompress());
}
