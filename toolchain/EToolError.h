#pragma once

#include <QString>

#include <stdexcept>

// A console tool could not be prepared (its script folder is missing, its
// script cannot be written). The windows catch it and show Message().
class EToolError : public std::runtime_error
{
public:
    explicit EToolError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
