#pragma once

#include "platform/ZemblarError.h"

#include <stdexcept>

// A zlib stream could not be made or read: damaged or cut-off data, or a
// declared size that the stream does not deliver.
class EZlibError : public ZemblarErrorOf<std::runtime_error>
{
public:
    using ZemblarErrorOf::ZemblarErrorOf;
};
