/*
 * Reads and writes whole contents on Qt devices and files, turning short counts, failed seeks and
 * open errors into an EStreamError instead of a return value. File writes go through
 * AtomicFileWriter.
 */
#include "DeviceIo.h"

#include "platform/AtomicFileWriter.h"
#include "storage/EStreamError.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>

QByteArray DeviceIo::readAllFromStart(QIODevice *device)
{
    if (!device || !device->isReadable())
        throw EStreamError::readError();
    if (!device->isSequential() && !device->seek(0))
        throw EStreamError::readError();
    QByteArray bytes = device->readAll();
    // A random-access device must deliver exactly its size; a sequential one has no known size, so
    // whatever it yields is kept.
    if (!device->isSequential() && bytes.size() != device->size())
        throw EStreamError::readError();
    return bytes;
}

void DeviceIo::writeAll(QIODevice *device, const QByteArray &bytes)
{
    if (!device || !device->isWritable() || device->write(bytes) != bytes.size())
        throw EStreamError::writeError();
}

void DeviceIo::truncate(QIODevice *device)
{
    if (!device || !device->isWritable())
        throw EStreamError::writeError();
    // A QBuffer is emptied through its byte array and a random-access file is resized to zero; any
    // other writable device passes without change.
    if (auto *buffer = qobject_cast<QBuffer *>(device)) {
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (auto *file = qobject_cast<QFileDevice *>(device); file && !file->isSequential()) {
        if (!file->resize(0) || !file->seek(0))
            throw EStreamError::writeError();
    }
}

QByteArray DeviceIo::readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStreamError::cannotOpen(fileName, file.errorString());
    QByteArray bytes = file.readAll();
    // Checking the size as well as the error state catches a read that stopped short without
    // reporting an error.
    if (file.error() != QFileDevice::NoError || (!file.isSequential() && bytes.size() != file.size()))
        throw EStreamError::cannotOpen(fileName, file.errorString());
    return bytes;
}

void DeviceIo::writeFile(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    if (!AtomicFileWriter::write(fileName, bytes, &error))
        throw EStreamError::cannotCreate(fileName, error);
}
