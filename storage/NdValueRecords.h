#pragma once

#include <QString>
#include <QtGlobal>

// The entries of the typed node-data lists. Each list owns its entries.

struct TNdStringValue
{
    QString lpName;
    QString lpValue;
};

// Shared by the integer list and the date-time list (seconds since
// 1899-12-30 00:00 local time).
struct TNdIntegerValue
{
    QString lpName;
    qint64 lpValue = 0;
};

struct TNdBooleanValue
{
    QString lpName;
    bool lpValue = false;
};
