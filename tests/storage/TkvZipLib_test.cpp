/*
 * Tests TkvZipLib's block format and its stream and file entry points. A block is the input length
 * as an 8-byte little-endian integer, followed by a zlib stream at the best-compression level. The
 * helpers build blocks through TkvZipLib on in-memory QBuffers, or by hand from compress2 with any
 * size header, so that truncated, damaged and oversized blocks can be fed to DeCompress. The tests
 * cover round trips from empty to multi-megabyte inputs, where the output is written, the file
 * overloads' no-op cases, progress callbacks and the exceptions thrown for bad blocks.
 */
#include "storage/EStreamError.h"
#include "storage/EZlibError.h"
#include "storage/TkvZipLib.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace {

QByteArray compressed(const QByteArray &input)
{
    // QBuffer takes a non-const array, so the input is copied before being wrapped.
    QByteArray in = input;
    QBuffer source(&in);
    source.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::ReadWrite);
    TkvZipLib zip;
    zip.Compress(&source, &target);
    return out;
}

QByteArray decompressed(const QByteArray &block, const QByteArray &prefix = {})
{
    QByteArray in = block;
    QBuffer source(&in);
    source.open(QIODevice::ReadOnly);
    // The output starts with prefix and the buffer is placed at its end, so a test can see that
    // DeCompress writes at the current position rather than replacing the buffer.
    QByteArray out = prefix;
    QBuffer target(&out);
    target.open(QIODevice::ReadWrite);
    target.seek(target.size());
    TkvZipLib zip;
    zip.DeCompress(&source, &target);
    return out;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so failures repeat; random bytes hardly
    // compress, so their blocks are larger than the input.
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray rawZlib(const QByteArray &input)
{
    // compressBound gives the largest possible output. compress2 then sets length to the real
    // size, and the array is cut to it. This is the reference stream that a block's zlib part must
    // match byte for byte.
    uLongf length = compressBound(uLong(input.size()));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(input.constData()),
              uLong(input.size()), Z_BEST_COMPRESSION);
    out.resize(qsizetype(length));
    return out;
}

// Any size can be written into the header, including sizes that do not match the data.
QByteArray blockWithSize(quint64 size, const QByteArray &zlibData)
{
    QByteArray block(8, '\0');
    qToLittleEndian<quint64>(size, block.data());
    return block + zlibData;
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    // A missing file reads as empty, so the comparison fails instead of the test throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    // A failing ASSERT returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct RoundTripCase
{
    const char *name;
    QByteArray input;
};

class TkvZipLibRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

} // namespace

TEST_P(TkvZipLibRoundTrip, BlockIsSizeThenMaximumLevelZlibAndInflatesBack)
{
    const QByteArray &input = GetParam().input;
    const QByteArray block = compressed(input);
    ASSERT_GE(block.size(), 10);
    // Even the empty input gives at least 10 bytes: an 8-byte header plus an empty zlib stream of
    // two or more bytes.
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData()), input.size());
    // 0x78 is the zlib header byte for deflate with a 32 KiB window.
    EXPECT_EQ(quint8(block.at(8)), 0x78);
    EXPECT_EQ(quint8(block.at(9)), 0xDA); // highest level
    EXPECT_EQ(block.mid(8), rawZlib(input));
    // Decompressing appends at the output's current position.
    EXPECT_EQ(decompressed(block, "kept:"), "kept:" + input);
}

// Inputs run from empty through 300000 random bytes to 3 << 20 = 3145728 copies of one byte; the
// lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(Inputs, TkvZipLibRoundTrip,
                         testing::Values(RoundTripCase{"Empty", {}}, RoundTripCase{"OneByte", "x"},
                                         RoundTripCase{"Text", "Group.ico and some text, some text, some text"},
                                         RoundTripCase{"Incompressible", randomBytes(300000)},
                                         RoundTripCase{"Repetitive", QByteArray(3 << 20, 'z')}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TkvZipLib, CompressReplacesTheWholeOutputAndReadsInputFromItsStart)
{
    QByteArray in = "abcdef";
    QBuffer source(&in);
    source.open(QIODevice::ReadOnly);
    // The source is positioned at 4 and the target at 500 of 1000 filler bytes. OldSize is still
    // 6, and the output equals a fresh block: Compress reads from the input's start and leaves
    // only the block in the target.
    source.seek(4);
    QByteArray out(1000, '#');
    QBuffer target(&out);
    target.open(QIODevice::ReadWrite);
    target.seek(500);
    TkvZipLib zip;
    zip.Compress(&source, &target);
    EXPECT_EQ(zip.OldSize, 6);
    EXPECT_EQ(out, compressed("abcdef"));
}

TEST(TkvZipLib, FileFormsRoundTripAndIgnoreMissingInputOrBlankOutput)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.bin");
    const QString packed = dir.filePath("packed.z");
    const QString back = dir.filePath("back.bin");
    const QByteArray content = randomBytes(5000) + QByteArray(5000, 'a');
    writeFile(plain, content);

    TkvZipLib zip;
    // Covers path to path, path to stream and stream to path.
    zip.Compress(plain, packed);
    EXPECT_EQ(readFile(packed), compressed(content));
    zip.DeCompress(packed, back);
    EXPECT_EQ(readFile(back), content);

    QByteArray streamed;
    QBuffer target(&streamed);
    target.open(QIODevice::ReadWrite);
    zip.DeCompress(packed, &target);
    EXPECT_EQ(streamed, content);

    QFile packedFile(packed);
    ASSERT_TRUE(packedFile.open(QIODevice::ReadOnly));
    const QString viaStream = dir.filePath("via-stream.bin");
    zip.DeCompress(&packedFile, viaStream);
    EXPECT_EQ(readFile(viaStream), content);

    // Nothing happens for a missing input or a blank output name.
    const QString missing = dir.filePath("missing.bin");
    const QString untouched = dir.filePath("untouched.bin");
    zip.Compress(missing, untouched);
    zip.DeCompress(missing, untouched);
    EXPECT_FALSE(QFile::exists(untouched));
    QByteArray keep = "keep";
    QBuffer keepBuffer(&keep);
    keepBuffer.open(QIODevice::ReadWrite);
    zip.Compress(missing, &keepBuffer);
    zip.DeCompress(missing, &keepBuffer);
    EXPECT_EQ(keep, "keep");
    zip.Compress(plain, QStringLiteral("  "));
    zip.Compress(&keepBuffer, QString());
    // The 4 files are plain, packed, back and via-stream. No file was made for the missing input
    // or for the blank and whitespace-only output names.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(TkvZipLib, ProgressIsPercentOfTheInputSize)
{
    const QByteArray input = randomBytes(3 << 20);
    TkvZipLib zip;
    std::vector<int> compressing;
    // Compress progress comes with the sender and a percent: at least two calls, never decreasing,
    // ending at 100.
    zip.CompressProgress = [&](TkvZipLib *sender, int percent) {
        EXPECT_EQ(sender, &zip);
        compressing.push_back(percent);
    };
    QByteArray in = input;
    QBuffer source(&in);
    source.open(QIODevice::ReadOnly);
    QByteArray block;
    QBuffer target(&block);
    target.open(QIODevice::ReadWrite);
    zip.Compress(&source, &target);
    ASSERT_GE(compressing.size(), 2u);
    EXPECT_TRUE(std::is_sorted(compressing.begin(), compressing.end()));
    EXPECT_EQ(compressing.back(), 100);

    // Inflating compares output bytes with the (smaller) compressed size.
    std::vector<int> inflating;
    zip.DeCompressProgress = [&](TkvZipLib *, int percent) { inflating.push_back(percent); };
    QByteArray repetitive = compressed(QByteArray(1 << 20, 'q'));
    QBuffer repetitiveSource(&repetitive);
    repetitiveSource.open(QIODevice::ReadOnly);
    QByteArray sink;
    QBuffer sinkBuffer(&sink);
    sinkBuffer.open(QIODevice::WriteOnly);
    zip.DeCompress(&repetitiveSource, &sinkBuffer);
    EXPECT_EQ(sink, QByteArray(1 << 20, 'q'));
    EXPECT_EQ(zip.OldSize, repetitive.size());
    ASSERT_FALSE(inflating.empty());
    // The final percent is output bytes over OldSize, the block size. If the block were 1100
    // bytes, 1048576 * 100 / 1100 would round to 95325.
    EXPECT_EQ(inflating.back(), qRound((1 << 20) * 100.0 / repetitive.size()));
    EXPECT_GT(inflating.back(), 100);
}

TEST(TkvZipLib, OnlyTheLowHalfOfTheSizeCounts)
{
    // 0xABCD000000000005 holds 5 in its low 32 bits, so exactly 5 bytes come out ("hello" of
    // "hello world"), and the high half is ignored.
    const QByteArray block = blockWithSize(0xABCD000000000005ULL, rawZlib("hello world"));
    EXPECT_EQ(decompressed(block), "hello");
}

TEST(TkvZipLib, DamagedBlocksThrowAndNeverGivePartialData)
{
    const QByteArray input = randomBytes(2000) + QByteArray(2000, 'b');
    const QByteArray block = compressed(input);
    // Inflating stops at the declared size, so a cut inside the stream's last
    // bytes (end marker, checksum) may still give the whole input; any other
    // cut throws. Never part of the data.
    for (qsizetype cut = 0; cut < block.size(); ++cut) {
        SCOPED_TRACE(cut);
        try {
            EXPECT_EQ(decompressed(block.left(cut)), input);
            EXPECT_GE(cut, block.size() - 16);
        } catch (const std::exception &) {
        }
    }

    QByteArray corrupted = block;
    corrupted[8] = char(0x12); // not a zlib header
    EXPECT_THROW(decompressed(corrupted), EZlibError);
    // A size one byte beyond what the stream holds makes inflating reach the stream's end early
    // and throws EZlibError. "short" is only 5 bytes, less than the 8-byte size field, and throws
    // EStreamError instead.
    EXPECT_THROW(decompressed(blockWithSize(input.size() + 1, block.mid(8))), EZlibError);
    EXPECT_THROW(decompressed("short"), EStreamError);
}

TEST(TkvZipLib, DeclaredSizeCapsABombAndAnImpossibleSizeIsRefused)
{
    // 64 MiB of zeros in about 64 KiB: only the declared bytes come out.
    const QByteArray bomb = rawZlib(QByteArray(64 << 20, '\0'));
    // 64 << 20 is 67108864 zero bytes; a header of 10 yields exactly 10 of them.
    EXPECT_EQ(decompressed(blockWithSize(10, bomb)), QByteArray(10, '\0'));
    // A size far beyond what the stream could hold fails before inflating.
    EXPECT_THROW(decompressed(blockWithSize(0xFFFFFFFFu, rawZlib("tiny"))), EZlibError);
}
