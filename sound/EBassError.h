#pragma once

#include "sound/EBassGeneral.h"

// An error reported by the sound library (or its wrong version).
class EBassError : public EBassGeneral
{
public:
    using EBassGeneral::EBassGeneral;
};
