/*
 * Range error for list positions, with a message naming the index and the count.
 */
#pragma once

#include "platform/ZemblarError.h"

#include <QString>

#include <stdexcept>

// A position outside 0..Count-1 was passed to a list.
class EListError : public ZemblarErrorOf<std::out_of_range>
{
public:
    EListError(qsizetype index, qsizetype count)
        : ZemblarErrorOf(QStringLiteral("List index out of bounds (%1); count is %2").arg(index).arg(count))
    {
    }

    static void check(qsizetype index, qsizetype count)
    {
        // Every index fails when count is 0.
        if (index < 0 || index >= count)
            throw EListError(index, count);
    }
};
