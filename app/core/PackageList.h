#pragma once

#include "app/core/RegistrationList.h"

// The management dialog's package list: the selected version's installed
// design-time packages (file and description), adding one from a file (an
// installed package of the same file name is uninstalled first) and removing
// one. Every change is recorded for undo; a change the registry refuses is
// reported with its reason and keeps the rows as they were.
class PackageList : public RegistrationList
{
    Q_OBJECT

public:
    // The description of a package that carries none.
    static const QString Untitled;

    explicit PackageList(AppContext &ctx, QObject *parent = nullptr);

    void Fill() override;
    // Asks for a package file and installs it.
    bool Add();
    // Removes the package of the row (-1: none selected) after asking.
    bool Remove(int Row);

private:
    // UnInstall, judged by what it leaves: no registration under Known
    // Packages and no cache entry.
    static bool Uninstall(TkvDelphiTool &Tool, const QString &Path, QString *Why);
};
