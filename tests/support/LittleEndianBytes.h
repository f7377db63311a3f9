#pragma once

// Little-endian integers as bytes, for building binary test fixtures.

#include "platform/LittleEndian.h"

inline QByteArray le16(quint16 v)
{
    QByteArray b;
    LittleEndian::append16(b, v);
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b;
    LittleEndian::append32(b, v);
    return b;
}
