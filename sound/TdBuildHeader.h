#pragma once

#include <QByteArray>
#include <QString>

// The 276-byte record at the end of a pack image.
//   0    4  Tag      signed, little-endian
//   4    4  Count    signed
//   8    4  Size     signed; 0 as written
//  12  261  TagText  ANSI decimal text of an automatic tag, NUL-terminated
// 273    3  zero
struct TdBuildHeader
{
    static constexpr int RecordSize = 276;
    static constexpr int TagTextFieldSize = 261;

    qint32 Tag = 0;
    qint32 Count = 0;
    qint32 Size = 0;
    QByteArray TagText; // raw bytes, without the terminating NUL

    QByteArray toBytes() const;
    // `record` must hold RecordSize bytes.
    static TdBuildHeader fromBytes(const char *record);

    bool operator==(const TdBuildHeader &) const = default;
};
