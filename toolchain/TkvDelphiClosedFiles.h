#pragma once

#include "toolchain/TkvDelphiReopenList.h"

// The IDE's list of recently closed files (key "Closed Files").
class TkvDelphiClosedFiles : public TkvDelphiReopenList
{
public:
    TkvDelphiClosedFiles(const TDelphiVersionData &AData, HostContextPtr host);

    const QString &Files(int Index) const { return GetClosedFile(Index); }
    const QString &GetClosedFile(int Index) const { return Entry(Index); }
    void SetClosedFile(int Index, const QString &Value) { SetEntry(Index, Value); }
};
