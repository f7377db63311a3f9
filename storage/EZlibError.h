#pragma once

#include <QString>

#include <stdexcept>

// A zlib stream could not be made or read: damaged or cut-off data, or a
// declared size that the stream does not deliver.
class EZlibError : public std::runtime_error
{
public:
    explicit EZlibError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
