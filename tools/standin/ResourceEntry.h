#pragma once

#include "tools/standin/ResourceId.h"

#include <QByteArray>

// One resource as scripts, .res files and images hold it.
struct ResourceEntry
{
    // Standard type numbers used by the stand-in tools.
    static constexpr quint16 RtCursor = 1;
    static constexpr quint16 RtBitmap = 2;
    static constexpr quint16 RtIcon = 3;
    static constexpr quint16 RtRcData = 10;
    static constexpr quint16 RtGroupIcon = 14;

    // Memory flags of a .res header.
    static constexpr quint16 Moveable = 0x0010;
    static constexpr quint16 Pure = 0x0020;
    static constexpr quint16 Discardable = 0x1000;

    static constexpr quint16 NeutralLanguage = 0x0000;
    static constexpr quint16 UsEnglish = 0x0409;

    ResourceId type;
    ResourceId name;
    quint16 language = UsEnglish;
    quint16 memoryFlags = Moveable | Pure;
    QByteArray data;
};
