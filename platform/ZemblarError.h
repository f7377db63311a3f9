#pragma once

#include <QString>

// The base of the program's error classes. Each carries the text the windows
// show (Message()), so one handler reaches them all; each is also the standard
// exception it names (see ZemblarErrorOf), whose what() is the same text in
// UTF-8.
class ZemblarError
{
public:
    virtual ~ZemblarError() = default;
    const QString &Message() const { return m_message; }

protected:
    explicit ZemblarError(const QString &message) : m_message(message) {}
    ZemblarError(const ZemblarError &) = default;
    ZemblarError &operator=(const ZemblarError &) = default;

private:
    QString m_message;
};

// An error class that is the standard exception `Standard` as well.
template <class Standard>
class ZemblarErrorOf : public Standard, public ZemblarError
{
public:
    explicit ZemblarErrorOf(const QString &message) : Standard(message.toStdString()), ZemblarError(message) {}
};
