#pragma once

#include "app/core/RegistrationList.h"

// The management dialog's expert list: the selected version's IDE experts
// (library file and registered name), adding one from a library (an expert
// with a library of the same file name is removed first) and removing one.
// Every change is recorded for undo; a change the registry refuses is reported
// with its reason and keeps the rows as they were.
class ExpertList : public RegistrationList
{
    Q_OBJECT

public:
    explicit ExpertList(AppContext &ctx, QObject *parent = nullptr);

    void Fill() override;
    // Asks for a library and registers it under its title.
    bool Add();
    // Removes the expert of the row (-1: none selected) after asking.
    bool Remove(int Row);

private:
    // RemoveExpert, judged by what it leaves: no value of that name.
    static bool Unregister(TkvDelphiTool &Tool, const QString &Name, QString *Why);
};
