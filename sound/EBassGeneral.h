#pragma once

#include "platform/ZemblarError.h"

#include <stdexcept>

// The general exception of the sound component: raised as such for an
// initialisation failure, a decoding channel and a library that is not loaded,
// and the base of EBassError, so a window can catch every sound error as one type.
class EBassGeneral : public ZemblarErrorOf<std::runtime_error>
{
public:
    using ZemblarErrorOf::ZemblarErrorOf;
};
