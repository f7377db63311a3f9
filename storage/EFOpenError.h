#pragma once

#include "platform/ZemblarError.h"

#include <stdexcept>

// A file exists but could not be opened or read in full.
class EFOpenError : public ZemblarErrorOf<std::runtime_error>
{
public:
    using ZemblarErrorOf::ZemblarErrorOf;
};
