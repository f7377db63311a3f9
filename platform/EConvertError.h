#pragma once

#include <QString>

#include <stdexcept>

// A text that should hold a number (or date) does not. Raised by getters and
// parsers; the windows catch it and show Message().
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

    // "'abc' is not a valid integer value" and its relatives.
    static EConvertError invalidValue(const QString &text, const char *kind)
    {
        return EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(kind)));
    }

private:
    QString m_message;
};
