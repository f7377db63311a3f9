#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Whole-content reads and writes on caller-supplied devices, failing loudly
// (EStreamError) instead of returning short counts.
class DeviceIo
{
public:
    // Everything from the start (or what is left, for a sequential device).
    static QByteArray readAllFromStart(QIODevice *device);
    static void writeAll(QIODevice *device, const QByteArray &bytes);
    // Empties a buffer or file and rewinds it; a sequential device is left alone.
    static void truncate(QIODevice *device);
    // Reads a whole file; throws EStreamError when it cannot be opened or read.
    static QByteArray readFile(const QString &fileName);
    // Replaces a file atomically; throws EStreamError on failure.
    static void writeFile(const QString &fileName, const QByteArray &bytes);
};
