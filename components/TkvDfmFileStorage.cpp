/*
 * Holds the list of stored file items and puts index checks in front of the list's delete and save
 * calls; AllSize sums the item sizes.
 */
#include "components/TkvDfmFileStorage.h"

TkvDfmFileStorage::TkvDfmFileStorage(QObject *owner) : QObject(owner), FAbout(QStringLiteral("关于.")), FItems(this) {}

quint64 TkvDfmFileStorage::AllSize() const
{
    quint64 sum = 0;
    for (int i = 0; i < FItems.Count(); ++i)
        sum += FItems.Items(i).FileSize();
    return sum;
}

bool TkvDfmFileStorage::Delete(int ItemIndex)
{
    // A bad index is reported as false rather than passed on to the list.
    if (!inRange(ItemIndex))
        return false;
    FItems.Delete(ItemIndex);
    return true;
}

void TkvDfmFileStorage::SaveToFile(int Index, const QString &FileName) const
{
    if (inRange(Index))
        FItems.Items(Index).SaveToFile(FileName);
}

void TkvDfmFileStorage::SaveToStream(int Index, QIODevice *Stream) const
{
    if (inRange(Index))
        FItems.Items(Index).SaveToStream(Stream);
}
