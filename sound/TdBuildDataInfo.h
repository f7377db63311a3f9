#pragma once

#include "sound/TdBuildType.h"

#include <QByteArray>
#include <QString>

// One entry of a data pack's table: the 88-byte on-disk record.
//   0  61  DataName  ANSI, NUL-terminated (at most 60 bytes of text)
//  61   3  zero
//  64   4  DataSize  signed, little-endian
//  68   1  BuildType
//  69   3  zero
//  72   4  Index     signed
//  76   4  zero
//  80   8  Position  signed, offset of the content in the image
struct TdBuildDataInfo
{
    static constexpr int RecordSize = 88;
    static constexpr int NameFieldSize = 61;
    static constexpr int MaxNameBytes = NameFieldSize - 1;

    QByteArray DataName; // raw ANSI bytes, without the terminating NUL
    qint32 DataSize = 0;
    TdBuildType BuildType = TdBuildType::btCustom;
    qint32 Index = 0;
    qint64 Position = 0;

    // The name as text (system ANSI code page; bytes that are not valid UTF-8
    // under a UTF-8 page come from a Windows-made pack and use the legacy page).
    QString name() const;
    // Encodes into the ANSI page, cut at a character boundary to 60 bytes.
    void setName(const QString &name);

    QByteArray toBytes() const;
    // `record` must hold RecordSize bytes.
    static TdBuildDataInfo fromBytes(const char *record);

    bool operator==(const TdBuildDataInfo &) const = default;
};
