#pragma once

#include "components/TkvFileDatas.h"

#include <QObject>
#include <QString>

class QIODevice;

// Whole files carried inside the program, each compressed as one item: picked
// by path when the storage is made, taken back at run time as bytes, text, a
// file on disk or a picture. The main window's storage holds "Group.ico"
// (see ProgramArtwork).
class TkvDfmFileStorage : public QObject
{
    Q_OBJECT

public:
    explicit TkvDfmFileStorage(QObject *owner = nullptr);

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }

    TkvFileDatas &Items() { return FItems; }
    const TkvFileDatas &Items() const { return FItems; }
    // The sum of every item's FileSize.
    quint64 AllSize() const;

    void Clear() { FItems.Clear(); }
    // False (and nothing removed) outside 0 .. Count - 1.
    bool Delete(int ItemIndex);
    // Forward to item Index; nothing happens outside 0 .. Count - 1.
    void SaveToFile(int Index, const QString &FileName) const;
    void SaveToStream(int Index, QIODevice *Stream) const;

private:
    bool inRange(int index) const { return index >= 0 && index < FItems.Count(); }

    QString FAbout;
    TkvFileDatas FItems;
};
