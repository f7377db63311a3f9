#pragma once

// Where the mixer's output goes. Started by construction; the destructor stops it
// and returns only when the mixer is no longer being called.
class BassOutput
{
public:
    virtual ~BassOutput() = default;
};
