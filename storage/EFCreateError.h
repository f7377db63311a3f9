#pragma once

#include <QString>

#include <stdexcept>

// A file could not be created or written; the old file, if any, is untouched.
class EFCreateError : public std::runtime_error
{
public:
    explicit EFCreateError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
