#pragma once

#include <QString>

#include <stdexcept>

// A file exists but could not be opened or read in full.
class EFOpenError : public std::runtime_error
{
public:
    explicit EFOpenError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
