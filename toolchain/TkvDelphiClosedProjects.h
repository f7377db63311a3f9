#pragma once

#include "toolchain/TkvDelphiReopenList.h"

// The IDE's list of recently closed projects (key "Closed Projects").
class TkvDelphiClosedProjects : public TkvDelphiReopenList
{
public:
    TkvDelphiClosedProjects(const TDelphiVersionData &AData, HostContextPtr host);

    const QString &Projects(int Index) const { return GetClosedProject(Index); }
    const QString &GetClosedProject(int Index) const { return Entry(Index); }
    void SetClosedProject(int Index, const QString &Value) { SetEntry(Index, Value); }
};
