#pragma once

#include <QString>

#include <stdexcept>

// The general exception of the sound component: raised as such for an
// initialisation failure, a decoding channel and a library that is not loaded,
// and the base of EBassError, so a window can catch every sound error as one type.
class EBassGeneral : public std::runtime_error
{
public:
    explicit EBassGeneral(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
