#pragma once

#include "sound/TdBuildDataInfo.h"
#include "sound/TdBuildHeader.h"
#include "sound/TdBuildType.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// A data pack: named blobs back to back, then one 88-byte record per entry,
// then a 276-byte header; on disk a 32-bit length and a zlib stream of that
// image (or the bare image when compression is off).
//
// The pack is held in memory as a whole. Operations report failure as false;
// the exceptions are WriteFile (a source that cannot be opened throws
// EStreamError) and LoadFromStream (a damaged image throws EZlibError,
// EStreamError or EConvertError). The properties are published by
// TkvDataBuilder.
class TkvCustomDataBuilder
{
public:
    // Position of the entry in the table, its name (decoded) and its size.
    using ProgressEvent = std::function<void(int FileIndex, const QString &Filename, quint32 FileSize)>;
    using NotifyEvent = std::function<void(TkvCustomDataBuilder *Sender)>;

    static constexpr int LengthPrefixBytes = 4;

    TkvCustomDataBuilder();
    virtual ~TkvCustomDataBuilder();
    TkvCustomDataBuilder(const TkvCustomDataBuilder &) = delete;
    TkvCustomDataBuilder &operator=(const TkvCustomDataBuilder &) = delete;

    // Adds the whole content of InStream (from its start) as a new entry;
    // false, adding nothing, when it is empty or cannot be read.
    virtual bool WriteStream(QIODevice *InStream, const QString &DataName, TdBuildType bt);
    // Throws EStreamError when the file cannot be opened.
    virtual bool WriteFile(const QString &FileName, const QString &DataName, TdBuildType bt);

    // Writes the pack at OutStream's current position. With Tag 0 a tag is
    // chosen from the local time and recorded as TagText.
    virtual bool SaveToStream(QIODevice *OutStream);
    // Replaces the file atomically.
    virtual bool SaveToFile(const QString &Filename);

    // ATag 0 takes the tag from the pack's TagText. A pack with another tag
    // gives false and leaves the pack held unchanged; so does any failure.
    virtual bool LoadFromStream(int ATag, QIODevice *InStream);
    // Never throws: a missing, short or damaged file gives false.
    virtual bool LoadFromFile(int ATag, const QString &Filename);

    // Copies the content of the entry whose Index field is Index to OutStream
    // at its current position; true when OutStream is then not empty.
    bool Extract(int Index, QIODevice *OutStream) const;
    // Replaces the file atomically; an unknown Index leaves the file alone.
    bool Extract(int Index, const QString &FileName) const;

    // Writes every entry as OutPath + its name (a "\" or "/" separated relative
    // path; folders are created). Names that are absolute or climb out of
    // OutPath are refused: they are skipped and the result is false.
    virtual bool ExtractAll(const QString &OutPath);

    // Drops every entry and the data; the tag becomes 0.
    void Clear();

    // The tag chosen for a pack saved with Tag 0 at local time `now`: seconds
    // since 1899-12-30 00:00, low 32 bits.
    static qint32 TagFromLocalTime(const QDateTime &now);

protected:
    bool EnabeldCompress() const { return FEnabeldCompress; }
    void SetEnabeldCompress(bool value) { FEnabeldCompress = value; }
    qint32 Tag() const { return FTag; }
    void SetTag(qint32 value) { FTag = value; }
    int Count() const { return int(FdfBuildDataInfos.size()); }
    qint64 DataSize() const { return FDataSize; }
    int HeaderSize() const { return FSelfSize; }
    // The data area, or after a load or a save the whole image.
    const QByteArray &Stream() const { return FDataStream; }
    // The last header read or written.
    const TdBuildHeader &Header() const { return FMDataInfo; }
    QStringList Files() const;
    // Throws EListError for a position outside the table.
    QString FileNames(int Index) const;
    void SetFileNames(int Index, const QString &Value);
    // A copy of the record whose Index field is Index; all zero when none.
    TdBuildDataInfo DataInfos(int Index) const;

    ProgressEvent OnLoadProgress;
    NotifyEvent OnLoadDataComplete;
    NotifyEvent OnSaveDataComplete;
    ProgressEvent OnExtractProgress;

private:
    // Everything a save changes, worked out before anything is written.
    struct SavePlan
    {
        qint32 tag = 0;
        TdBuildHeader header;
        QByteArray image;
        QByteArray fileBytes;
    };
    // A pack read successfully, committed only once it is complete.
    struct LoadedPack
    {
        TdBuildHeader header;
        QList<TdBuildDataInfo> entries;
        QByteArray image;
    };

    SavePlan planSave() const;
    void commitSave(const SavePlan &plan);
    QByteArray unpackImage(const QByteArray &fileBytes) const;
    bool parseImage(int ATag, QByteArray image, LoadedPack &pack) const;
    void commitLoad(LoadedPack &pack);
    const TdBuildDataInfo *findEntry(int Index) const;
    QByteArray entryContent(const TdBuildDataInfo &info) const;

    bool FEnabeldCompress = true;
    int FSelfSize = 0;
    qint32 FTag = 0;
    qint64 FDataSize = 0;
    QByteArray FDataStream;
    TdBuildHeader FMDataInfo;
    QList<TdBuildDataInfo> FdfBuildDataInfos;
};
