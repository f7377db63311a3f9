/*
 * Keeps the items in order, each behind its own unique_ptr, so a reference returned by Add or
 * Items stays valid while other items are added. It ends only when that item is deleted or the
 * list is cleared. Each item points back to this collection, and every indexed access checks its
 * index first.
 */
#include "components/TkvFileDatas.h"

#include "platform/EListError.h"

TkvFileDatas::TkvFileDatas(TkvDfmFileStorage *FD) : FFDLIST(FD) {}

TkvFileData &TkvFileDatas::Add()
{
    m_items.push_back(std::make_unique<TkvFileData>(this));
    return *m_items.back();
}

TkvFileData &TkvFileDatas::Items(int Index)
{
    EListError::check(Index, Count());
    return *m_items[size_t(Index)];
}

const TkvFileData &TkvFileDatas::Items(int Index) const
{
    EListError::check(Index, Count());
    return *m_items[size_t(Index)];
}

void TkvFileDatas::SetItems(int Index, const TkvFileData &Value)
{
    // Only the item's fields are copied; the item keeps its own collection pointer.
    Items(Index).Assign(Value);
}

void TkvFileDatas::Delete(int Index)
{
    EListError::check(Index, Count());
    m_items.erase(m_items.begin() + Index);
}
