/*
 * Writes a whole byte array through QSaveFile. Each of the three failure points (open, short
 * write, commit) becomes a message naming the file.
 */
#include "AtomicFileWriter.h"

#include <QSaveFile>

bool AtomicFileWriter::write(const QString &fileName, const QByteArray &data, QString *error)
{
    // QSaveFile writes a temporary file beside the target, syncs it and renames it.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot create \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString());
        // Discards the temporary file, so the target keeps its old content.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot save \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
