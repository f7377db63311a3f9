#pragma once

#include "platform/ZemblarError.h"

#include <QString>

#include <stdexcept>

// A text that should hold a number (or date) does not. Raised by getters and
// parsers; the windows catch it and show Message().
class EConvertError : public ZemblarErrorOf<std::runtime_error>
{
public:
    using ZemblarErrorOf::ZemblarErrorOf;

    // "'abc' is not a valid integer value" and its relatives.
    static EConvertError invalidValue(const QString &text, const char *kind)
    {
        return EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(kind)));
    }
};
