/*
 * Converts the 18-byte format record to and from little-endian bytes, one field at a time at fixed
 * offsets, so toBytes followed by fromBytes gives back an equal record.
 */
#include "sound/WaveFormatEx.h"

#include <QtEndian>

WaveFormatEx WaveFormatEx::fromBytes(const char *data)
{
    WaveFormatEx f;
    f.wFormatTag = qFromLittleEndian<quint16>(data);
    f.nChannels = qFromLittleEndian<quint16>(data + 2);
    f.nSamplesPerSec = qFromLittleEndian<quint32>(data + 4);
    f.nAvgBytesPerSec = qFromLittleEndian<quint32>(data + 8);
    f.nBlockAlign = qFromLittleEndian<quint16>(data + 12);
    f.wBitsPerSample = qFromLittleEndian<quint16>(data + 14);
    // cbSize is taken as stored; readers decide whether these two bytes really are that field.
    f.cbSize = qFromLittleEndian<quint16>(data + 16);
    return f;
}

QByteArray WaveFormatEx::toBytes() const
{
    QByteArray out(Size, '\0');
    char *p = out.data();
    qToLittleEndian<quint16>(wFormatTag, p);
    qToLittleEndian<quint16>(nChannels, p + 2);
    qToLittleEndian<quint32>(nSamplesPerSec, p + 4);
    qToLittleEndian<quint32>(nAvgBytesPerSec, p + 8);
    qToLittleEndian<quint16>(nBlockAlign, p + 12);
    qToLittleEndian<quint16>(wBitsPerSample, p + 14);
    qToLittleEndian<quint16>(cbSize, p + 16);
    return out;
}
