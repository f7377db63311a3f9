#pragma once

#include <QString>

#include <stdexcept>

// A stream or file could not be opened, read or written as a whole.
class EStreamError : public std::runtime_error
{
public:
    explicit EStreamError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

    static EStreamError readError() { return EStreamError(QStringLiteral("Stream read error")); }
    static EStreamError writeError() { return EStreamError(QStringLiteral("Stream write error")); }
    static EStreamError cannotOpen(const QString &fileName, const QString &reason)
    {
        return EStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
    }
    static EStreamError cannotCreate(const QString &fileName, const QString &reason)
    {
        return EStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
    }

private:
    QString m_message;
};
