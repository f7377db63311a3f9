#pragma once

#include "platform/ZemblarError.h"

#include <stdexcept>

// A file could not be created or written; the old file, if any, is untouched.
class EFCreateError : public ZemblarErrorOf<std::runtime_error>
{
public:
    using ZemblarErrorOf::ZemblarErrorOf;
};
