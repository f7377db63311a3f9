/*
 * Keeps one file as a compressed block in memory. SetFilename reads a file from a path and
 * compresses it through TkvZipLib. GetStream decompresses the block on every call, and the text,
 * picture and save methods are all built on it. WriteData and ReadData frame the block with a
 * 4-byte little-endian count for the stored form. FileSize means the original size after a path is
 * read, but the block length after ReadData.
 */
#include "components/TkvFileData.h"

#include "platform/LittleEndian.h"
#include "platform/TextFileCodec.h"
#include "storage/DeviceIo.h"
#include "storage/EStreamError.h"
#include "storage/TkvZipLib.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

constexpr int kCountBytes = 4;

QString namePart(const QString &path)
{
    // Whichever separator comes last wins, so "C:\a/b.txt" gives "b.txt"; with neither separator,
    // -1 + 1 = 0 keeps the whole string.
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot is kept, and only the last one counts: "a.tar.gz" gives ".gz", and a name with no
    // dot gives an empty string.
    return dot < 0 ? QString() : name.mid(dot);
}

QByteArray compress(const QByteArray &bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TkvZipLib().Compress(&in, &out);
    return out.data();
}

} // namespace

TkvFileData::TkvFileData(TkvFileDatas *collection) : m_collection(collection) {}

void TkvFileData::Assign(const TkvFileData &source)
{
    FExt = source.FExt;
    FFilename = source.FFilename;
    FFileStream = source.FFileStream;
    FFileSize = source.FFileSize;
    FTag = source.FTag;
}

void TkvFileData::SetFilename(const QString &value)
{
    const QString path = value.trimmed();
    if (path.isEmpty()) {
        Clear();
        return;
    }
    const QString name = namePart(path);
    // The untrimmed value is stored as given, and the block and size are not touched, so data read
    // earlier stays.
    if (name == path) {
        FFilename = value;
        FExt = extensionOf(value);
        return;
    }
    // The read and compression happen before any field is assigned, so a read failure leaves the
    // item as it was.
    const QByteArray bytes = DeviceIo::readFile(path);
    FFileStream = compress(bytes);
    FFilename = name;
    FExt = extensionOf(name);
    FFileSize = quint32(bytes.size());
}

QByteArray TkvFileData::GetStream() const
{
    // An empty block returns at once instead of being handed to the decompressor.
    if (!HoldsData())
        return QByteArray();
    QBuffer in;
    in.setData(FFileStream);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TkvZipLib().DeCompress(&in, &out);
    return out.data();
}

QString TkvFileData::GetText() const
{
    return TextFileCodec::decode(GetStream());
}

QImage TkvFileData::image(const char *format) const
{
    return HoldsData() ? QImage::fromData(GetStream(), format) : QImage();
}

QImage TkvFileData::GetBitmap() const
{
    return image("BMP");
}

// Every image of the .ico file becomes one size of the icon.
QIcon TkvFileData::GetIcon() const
{
    QIcon icon;
    if (!HoldsData())
        return icon;
    QBuffer buffer;
    buffer.setData(GetStream());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    // The loop also stops at the first image the reader cannot jump to; undecodable images are
    // skipped.
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QImage TkvFileData::GetJPEG() const
{
    return image("JPEG");
}

QImage TkvFileData::GetPng() const
{
    return image("PNG");
}

QImage TkvFileData::GetGif() const
{
    return image("GIF");
}

void TkvFileData::SaveToFile(const QString &FileName) const
{
    if (FFilename.trimmed().isEmpty() || !HoldsData())
        return;
    DeviceIo::writeFile(FileName, GetStream());
}

void TkvFileData::SaveToStream(QIODevice *Stream) const
{
    if (FFilename.trimmed().isEmpty() || !HoldsData())
        return;
    DeviceIo::writeAll(Stream, GetStream());
    // Rewinding after the write lets the caller read the file back from the start.
    Stream->seek(0);
}

void TkvFileData::Clear()
{
    // Tag and the collection pointer survive Clear.
    FFileStream.clear();
    FFileSize = 0;
    FExt.clear();
    FFilename.clear();
}

QByteArray TkvFileData::WriteData() const
{
    if (!HoldsData())
        return QByteArray();
    QByteArray data;
    // A 10-byte block gives 14 bytes, starting with the count 0A 00 00 00.
    LittleEndian::append32(data, quint32(FFileStream.size()));
    return data + FFileStream;
}

void TkvFileData::ReadData(const QByteArray &data)
{
    if (data.size() < kCountBytes)
        throw EStreamError::readError();
    const quint32 count = qFromLittleEndian<quint32>(data.constData());
    // The count must equal the remaining length exactly: 14 input bytes need a count of 10. Fields
    // are assigned only after both checks pass, so a throw leaves the item unchanged.
    if (count != quint64(data.size() - kCountBytes))
        throw EStreamError::readError();
    FFileStream = data.mid(kCountBytes);
    // The size becomes the block length, not the original file size; Filename and FileExt are left
    // as they were.
    FFileSize = count;
}
