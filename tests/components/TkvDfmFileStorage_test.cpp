/*
 * Checks TkvDfmFileStorage and its TkvFileData items: how a file taken by path, or a stored "Data"
 * block, becomes an item whose name, extension, tag, size and inflated bytes can be read back.
 * Items are created through storage.Items().Add() and filled in one of two ways: SetFilename on a
 * file written into a temporary folder, or ReadData on a block. They are then read with GetStream,
 * the typed readers, WriteData or the storage's save calls. The block that WriteData returns
 * starts with a four-byte little-endian count of the bytes after it, followed by an eight-byte
 * size field holding the original file's size. Input that fails must throw and leave the item as
 * it was.
 */
#include "ComponentTestSupport.h"

#include "components/ProgramArtwork.h"
#include "components/TkvDfmFileStorage.h"

#include "platform/EListError.h"
#include "storage/EStreamError.h"
#include "storage/EZlibError.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace componenttest;

namespace {

::testing::Environment *const appEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

class TkvDfmFileStorageTest : public ::testing::Test
{
protected:
    // The QFile closes when it leaves this scope, so the bytes are on disk before the caller hands
    // the path to SetFilename; a failed open is reported, but the path is still returned.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Fills a buffer with a varied, repeatable pattern so a round trip that lost or moved bytes
    // would show; for i = 10 the byte is (310 + 1) & 0xFF = 55.
    static QByteArray someBytes(int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 31 + i / 7) & 0xFF);
        return bytes;
    }

    // Declared before storage, so it is destroyed after it and every file handed to an item stays
    // on disk while the storage lives.
    QTemporaryDir dir;
    TkvDfmFileStorage storage;
};

TEST_F(TkvDfmFileStorageTest, TheMainWindowsStoredGroupIconReadsBackAsA16PixelIcon)
{
    // LoadMainFormFiles must give exactly one item, the group icon, with tag 0.
    ProgramArtwork::LoadMainFormFiles(storage);

    ASSERT_EQ(1, storage.Items().Count());
    const TkvFileData &item = storage.Items().Items(0);
    EXPECT_EQ(QStringLiteral("Group.ico"), item.Filename());
    EXPECT_EQ(QStringLiteral(".ico"), item.FileExt());
    EXPECT_EQ(0, item.Tag());
    const QByteArray data = ProgramArtwork::GroupIconData();
    EXPECT_EQ(qFromLittleEndian<quint32>(data.constData()), item.FileSize()); // the block's size, N
    EXPECT_EQ(quint32(data.size() - 4), item.FileSize());
    // WriteData hands back the loaded block byte for byte.
    EXPECT_EQ(data, item.WriteData());

    const QByteArray ico = item.GetStream();
    // GetStream inflates the block; the result is checked by its length and leading eight bytes,
    // and GetIcon must find a single 16 x 16 image in it.
    EXPECT_EQ(1150, ico.size());
    EXPECT_EQ(QByteArray("\x00\x00\x01\x00\x01\x00\x10\x10", 8), ico.left(8));
    EXPECT_EQ(QList<QSize>{QSize(16, 16)}, item.GetIcon().availableSizes());
    EXPECT_EQ(QList<QSize>{QSize(16, 16)}, ProgramArtwork::GroupIcon().availableSizes());
}

TEST_F(TkvDfmFileStorageTest, AFileTakenByPathSurvivesTheStoredForm)
{
    // 70000 is above 65535, so both size fields must hold a value past 16 bits.
    const QByteArray bytes = someBytes(70000);
    TkvFileData &item = storage.Items().Add();
    item.SetFilename(writeFile(QStringLiteral("Sound.wav"), bytes));
    item.SetTag(7);

    // SetFilename keeps only the bare name of the full path, and FileSize here is the file's own
    // length.
    EXPECT_EQ(QStringLiteral("Sound.wav"), item.Filename());
    EXPECT_EQ(QStringLiteral(".wav"), item.FileExt());
    EXPECT_EQ(quint32(bytes.size()), item.FileSize());

    // "Data": the block's byte count, then the block, whose size field is the file's.
    const QByteArray data = item.WriteData();
    EXPECT_EQ(quint32(data.size() - 4), qFromLittleEndian<quint32>(data.constData()));
    EXPECT_EQ(quint64(bytes.size()), qFromLittleEndian<quint64>(data.constData() + 4));

    // As a stored form is read back: the bare name, the tag, then the data.
    TkvFileData &read = storage.Items().Add();
    read.SetFilename(QStringLiteral("Sound.wav"));
    read.SetTag(7);
    read.ReadData(data);
    EXPECT_EQ(bytes, read.GetStream());
    EXPECT_EQ(QStringLiteral(".wav"), read.FileExt());
    // Once filled by ReadData, FileSize reports the block's count (data.size() - 4) rather than
    // the 70000 file bytes, so what it means depends on how the item was filled.
    EXPECT_EQ(quint32(data.size() - 4), read.FileSize());
}

TEST_F(TkvDfmFileStorageTest, AFileThatCannotBeReadLeavesTheItemAsItWas)
{
    TkvFileData &item = storage.Items().Add();
    item.SetFilename(writeFile(QStringLiteral("a.txt"), "first"));

    // The missing file must throw EStreamError before anything changes, so the name and bytes from
    // a.txt stay.
    EXPECT_THROW(item.SetFilename(dir.filePath(QStringLiteral("missing.txt"))), EStreamError);
    EXPECT_EQ(QStringLiteral("a.txt"), item.Filename());
    EXPECT_EQ(QByteArray("first"), item.GetStream());

    item.SetFilename(QStringLiteral("   ")); // blank: cleared
    // After clearing, every accessor must report emptiness: no data, zero size, empty name and
    // extension, an empty stream, a null icon and an empty block.
    EXPECT_FALSE(item.HoldsData());
    EXPECT_EQ(0u, item.FileSize());
    EXPECT_TRUE(item.Filename().isEmpty());
    EXPECT_TRUE(item.FileExt().isEmpty());
    EXPECT_TRUE(item.GetStream().isEmpty());
    EXPECT_TRUE(item.GetIcon().isNull());
    EXPECT_TRUE(item.WriteData().isEmpty());
}

// One refused block: a name that becomes the test case suffix, and the raw bytes given to
// ReadData.
struct BadData
{
    const char *name;
    QByteArray data;
};

class TkvFileDataBadData : public TkvDfmFileStorageTest, public ::testing::WithParamInterface<BadData>
{
};

TEST_P(TkvFileDataBadData, IsRefusedAndChangesNothing)
{
    TkvFileData &item = storage.Items().Add();
    item.SetFilename(writeFile(QStringLiteral("a.txt"), "kept"));
    // Snapshot taken so the check below can prove the refused ReadData changed nothing.
    const QByteArray before = item.WriteData();

    EXPECT_THROW(item.ReadData(GetParam().data), EStreamError);
    EXPECT_EQ(before, item.WriteData());
    // "kept" is four bytes and the item was filled by SetFilename, so FileSize still reports the
    // file's length.
    EXPECT_EQ(4u, item.FileSize());
}

// Each case breaks the agreement between the leading count and the bytes after it: too short to
// hold the four-byte count, fewer bytes than it claims, or more.
INSTANTIATE_TEST_SUITE_P(Cases, TkvFileDataBadData,
                         ::testing::Values(BadData{"ShorterThanItsCount", QByteArray("\x03\x00", 2)},
                                           BadData{"CountBeyondTheBytes", QByteArray("\x09\x00\x00\x00" "abc", 7)},
                                           BadData{"BytesBeyondTheCount", QByteArray("\x01\x00\x00\x00" "abc", 7)}),
                         [](const ::testing::TestParamInfo<BadData> &info) { return std::string(info.param.name); });

TEST_F(TkvDfmFileStorageTest, ADamagedBlockFailsToInflateLoudly)
{
    TkvFileData &item = storage.Items().Add();
    // Nothing is expected to throw here, so ReadData must accept this block; the damage shows only
    // when GetStream tries to inflate it.
    item.ReadData(QByteArray("\x0C\x00\x00\x00" "\x05\x00\x00\x00\x00\x00\x00\x00" "junk", 16));
    EXPECT_THROW(item.GetStream(), EZlibError);
}

TEST_F(TkvDfmFileStorageTest, SaveToStreamWritesAtThePositionAndRewinds)
{
    TkvFileData &item = storage.Items().Add();
    item.SetFilename(writeFile(QStringLiteral("a.txt"), "payload"));
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    // "prefix-and-more" is 15 bytes; at position 7 the seven bytes of "payload" replace "and-mor",
    // leaving "prefix-payload" plus the old "e", which is why only the first 14 bytes are
    // compared.
    out.write("prefix-and-more");
    out.seek(7);

    storage.SaveToStream(0, &out);

    EXPECT_EQ(QByteArray("prefix-payload"), out.data().left(14));
    // After writing, SaveToStream seeks the device back to 0.
    EXPECT_EQ(0, out.pos());
}

TEST_F(TkvDfmFileStorageTest, SavingNeedsANameAndDataAndAnIndexInRange)
{
    TkvFileData &nameless = storage.Items().Add();
    // Item 0 gets a block but no name, which the save calls treat as nothing to save.
    nameless.ReadData(ProgramArtwork::GroupIconData()); // data, but no name
    TkvFileData &named = storage.Items().Add();
    named.SetFilename(writeFile(QStringLiteral("a.txt"), "text"));

    const QString target = dir.filePath(QStringLiteral("out.bin"));
    // Item 0 is skipped for lacking a name, and -1 and 2 fall outside the two items at indices 0
    // and 1, so no file appears.
    storage.SaveToFile(0, target);
    EXPECT_FALSE(QFile::exists(target));
    for (int outside : {-1, 2})
        storage.SaveToFile(outside, target);
    EXPECT_FALSE(QFile::exists(target));
    QBuffer untouched;
    untouched.open(QIODevice::ReadWrite);
    storage.SaveToStream(0, &untouched);
    storage.SaveToStream(5, &untouched);
    EXPECT_TRUE(untouched.data().isEmpty());

    storage.SaveToFile(1, target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The saved file holds the inflated bytes, not the stored block.
    EXPECT_EQ(QByteArray("text"), written.readAll());
}

TEST_F(TkvDfmFileStorageTest, AllSizeSumsEveryItem)
{
    quint64 expected = 0;
    // Sizes run from 1 to 300, so expected ends at 300 * 301 / 2 = 45150.
    for (int i = 0; i < 300; ++i) {
        TkvFileData &item = storage.Items().Add();
        item.SetFilename(writeFile(QStringLiteral("f%1.bin").arg(i), someBytes(i + 1)));
        expected += quint64(i + 1);
    }
    EXPECT_EQ(expected, storage.AllSize());

    // Removing index 0 drops the one-byte item; 299 items remain at indices 0 to 298, so index 299
    // is refused and the total falls by exactly 1.
    EXPECT_TRUE(storage.Delete(0));
    EXPECT_FALSE(storage.Delete(299));
    EXPECT_EQ(expected - 1, storage.AllSize());
    storage.Clear();
    EXPECT_EQ(0u, storage.AllSize());
}

TEST_F(TkvDfmFileStorageTest, ReadersTakeTheBytesAsTheirKind)
{
    TkvFileData &text = storage.Items().Add();
    // GetText must drop the three bytes before the text and keep the "\r\n" line end.
    text.SetFilename(writeFile(QStringLiteral("readme.txt"), "\xEF\xBB\xBF" "软件: Zemblar\r\n"));
    EXPECT_EQ(QStringLiteral("软件: Zemblar\r\n"), text.GetText());
    // GetPng on bytes that are not a PNG gives a null image rather than throwing.
    EXPECT_TRUE(text.GetPng().isNull());

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ProgramArtwork::AboutPicture().pixmap().save(&buffer, "PNG");
    TkvFileData &picture = storage.Items().Add();
    picture.SetFilename(writeFile(QStringLiteral("About.png"), png));
    EXPECT_EQ(QSize(145, 208), picture.GetPng().size());
    EXPECT_TRUE(picture.GetJPEG().isNull()); // the kind is not what the bytes are

    // A default-constructed item with no data gives a null bitmap and empty text.
    TkvFileData empty;
    EXPECT_TRUE(empty.GetBitmap().isNull());
    EXPECT_TRUE(empty.GetText().isEmpty());
}

TEST_F(TkvDfmFileStorageTest, ItemsAreSetByCopyAndCheckedByIndex)
{
    TkvFileData &first = storage.Items().Add();
    first.SetFilename(writeFile(QStringLiteral("a.txt"), "aaa"));
    first.SetTag(3);
    storage.Items().Add();

    storage.Items().SetItems(1, first);
    const TkvFileData &copy = storage.Items().Items(1);
    EXPECT_EQ(QStringLiteral("a.txt"), copy.Filename());
    EXPECT_EQ(3, copy.Tag());
    // SetItems copies the name, tag and data into slot 1, and Collection reports the list the copy
    // now sits in.
    EXPECT_EQ(QByteArray("aaa"), copy.GetStream());
    EXPECT_EQ(&storage.Items(), copy.Collection());
    EXPECT_EQ(&storage, storage.Items().Owner());
    // Only indices 0 and 1 exist, so Items(2) throws EListError.
    EXPECT_THROW(storage.Items().Items(2), EListError);
}

} // namespace
