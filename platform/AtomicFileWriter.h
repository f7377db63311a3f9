#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's content so that a crash leaves either the old file or the
// new one: the data goes to a temporary file in the same folder, is flushed to
// disk and then renamed over the target.
class AtomicFileWriter
{
public:
    // False with a readable reason in *error when anything fails; the target is
    // then untouched.
    static bool write(const QString &fileName, const QByteArray &data, QString *error = nullptr);
};
