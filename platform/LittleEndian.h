#pragma once

#include <QByteArray>
#include <QtEndian>

// Appends integers in the little-endian byte order of the Windows file formats
// we write (WAV, .res, package data).
class LittleEndian
{
public:
    static void append16(QByteArray &out, quint16 value) { append(out, value); }
    static void append32(QByteArray &out, quint32 value) { append(out, value); }

private:
    template <typename T>
    static void append(QByteArray &out, T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof(T));
    }
};
