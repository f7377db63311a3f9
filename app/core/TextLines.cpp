/*
 * Joins lines with CR LF after each one, so an empty list gives empty text, then encodes and
 * replaces the file atomically.
 */
#include "app/core/TextLines.h"

#include "platform/AtomicFileWriter.h"
#include "platform/TextFileCodec.h"

QString LinesText(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QLatin1String("\r\n");
    return text;
}

bool WriteTextLines(const QString &HostPath, const QStringList &Lines, QString *Error)
{
    return AtomicFileWriter::write(HostPath, TextFileCodec::encode(LinesText(Lines)), Error);
}
