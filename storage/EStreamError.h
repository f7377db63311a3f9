/*
 * Defines the stream error and its factory functions. Read and write errors carry fixed messages,
 * while the open and create messages put the file name in quotes followed by the reason text.
 */
#pragma once

#include "platform/ZemblarError.h"

#include <QString>

#include <stdexcept>

// A stream or file could not be opened, read or written as a whole.
class EStreamError : public ZemblarErrorOf<std::runtime_error>
{
public:
    using ZemblarErrorOf::ZemblarErrorOf;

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
};
