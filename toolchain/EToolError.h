#pragma once

#include "platform/ZemblarError.h"

#include <stdexcept>

// A console tool could not be prepared (its script folder is missing, its
// script cannot be written). The windows catch it and show Message().
class EToolError : public ZemblarErrorOf<std::runtime_error>
{
public:
    using ZemblarErrorOf::ZemblarErrorOf;
};
