#pragma once

#include "components/TkvFileData.h"

#include <memory>
#include <vector>

class TkvDfmFileStorage;

// The files of a storage, in order.
class TkvFileDatas
{
public:
    explicit TkvFileDatas(TkvDfmFileStorage *FD);
    TkvFileDatas(const TkvFileDatas &) = delete;
    TkvFileDatas &operator=(const TkvFileDatas &) = delete;

    // The storage these items belong to.
    TkvDfmFileStorage *Owner() const { return FFDLIST; }

    // A new empty item at the end.
    TkvFileData &Add();
    int Count() const { return int(m_items.size()); }
    // Throw EListError outside 0 .. Count - 1.
    TkvFileData &Items(int Index);
    const TkvFileData &Items(int Index) const;
    void SetItems(int Index, const TkvFileData &Value);
    void Delete(int Index);
    void Clear() { m_items.clear(); }

private:
    TkvDfmFileStorage *FFDLIST;
    std::vector<std::unique_ptr<TkvFileData>> m_items;
};
