/*
 * Converts TdBuildHeader to and from its 276-byte record. toBytes() starts from an all-zero
 * record, so the gaps and the unused part of TagText are zero.
 */
#include "TdBuildHeader.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int CountOffset = 4;
constexpr int SizeOffset = 8;
constexpr int TagTextOffset = 12;

} // namespace

QByteArray TdBuildHeader::toBytes() const
{
    QByteArray record(RecordSize, '\0');
    char *p = record.data();
    qToLittleEndian<qint32>(Tag, p);
    qToLittleEndian<qint32>(Count, p + CountOffset);
    qToLittleEndian<qint32>(Size, p + SizeOffset);
    // At most 260 bytes are copied, which leaves at least one zero to end the field.
    std::memcpy(p + TagTextOffset, TagText.constData(), size_t(qMin<qsizetype>(TagText.size(), TagTextFieldSize - 1)));
    return record;
}

TdBuildHeader TdBuildHeader::fromBytes(const char *record)
{
    TdBuildHeader header;
    header.Tag = qFromLittleEndian<qint32>(record);
    header.Count = qFromLittleEndian<qint32>(record + CountOffset);
    header.Size = qFromLittleEndian<qint32>(record + SizeOffset);
    // Reads up to the first zero, or all 261 bytes when there is none.
    header.TagText = QByteArray(record + TagTextOffset, qstrnlen(record + TagTextOffset, TagTextFieldSize));
    return header;
}
