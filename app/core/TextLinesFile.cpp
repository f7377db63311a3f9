/*
 * Builds the text with CR LF after every line, encodes it, and replaces hostPath atomically.
 */
#include "app/core/TextLinesFile.h"

#include "platform/AtomicFileWriter.h"
#include "platform/TextFileCodec.h"

bool WriteTextLines(const QString &hostPath, const QStringList &lines, QString *error)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return AtomicFileWriter::write(hostPath, TextFileCodec::encode(text), error);
}
