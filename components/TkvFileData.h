#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

class QIODevice;
class TkvFileDatas;

// One file carried inside the owner's stored form: its name, and its bytes as
// one compressed block (an 8-byte size, then a zlib stream; see TkvZipLib).
//
// The stored form's "Data" property is a 4-byte little-endian byte count N
// followed by the N bytes of the block. FileSize is the file's size after
// Filename was set from a path, and N after the item was read from a stored form.
class TkvFileData
{
public:
    explicit TkvFileData(TkvFileDatas *collection = nullptr);

    // Takes over the other item's name, extension, block, size and tag.
    void Assign(const TkvFileData &source);
    TkvFileDatas *Collection() const { return m_collection; }

    const QString &FileExt() const { return FExt; }
    const QString &Filename() const { return FFilename; }
    // Blank: the item is cleared. A path with a folder part: the file is read
    // whole and compressed, and Filename keeps the name part; throws
    // EStreamError when it cannot be read, and the item stays as it was. A bare
    // name (as a stored form gives it before its data) only sets FileExt.
    void SetFilename(const QString &value);
    quint32 FileSize() const { return FFileSize; }
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    bool HoldsData() const { return !FFileStream.isEmpty(); }

    // The stored file's bytes, empty when the item holds nothing. A damaged
    // block throws EZlibError (or EStreamError when cut below its size field).
    QByteArray GetStream() const;
    // The bytes as text in the system ANSI code page (a byte-order mark picks UTF-8 or UTF-16).
    QString GetText() const;
    // Pictures read from the bytes as the named kind; null when the item holds
    // nothing or the bytes are not of that kind.
    QImage GetBitmap() const;
    QIcon GetIcon() const;
    QImage GetJPEG() const;
    QImage GetPng() const;
    QImage GetGif() const;

    // Both write nothing unless Filename is not blank and the item holds data.
    // The file is replaced atomically; throws EStreamError when it cannot be.
    void SaveToFile(const QString &FileName) const;
    // Writes at the stream's position, then rewinds it to 0.
    void SaveToStream(QIODevice *Stream) const;
    void Clear();

    // The stored form's "Data": empty when the item holds nothing (then it is
    // not stored).
    QByteArray WriteData() const;
    // Reads "Data"; FileSize becomes N. Throws EStreamError when the count does
    // not match the bytes that follow it; the item is unchanged then.
    void ReadData(const QByteArray &data);

private:
    QImage image(const char *format) const;

    TkvFileDatas *m_collection;
    QString FExt;
    QString FFilename;
    QByteArray FFileStream;
    quint32 FFileSize = 0;
    int FTag = 0;
};
