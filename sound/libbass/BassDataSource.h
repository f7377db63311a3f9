#pragma once

#include <cstddef>
#include <cstdint>

// The bytes a stream is decoded from: a caller's memory block or a window of a file.
class BassDataSource
{
public:
    virtual ~BassDataSource() = default;

    virtual std::uint64_t size() const = 0;
    // Copies `count` bytes starting at `offset`; false (and nothing promised in
    // `target`) when they are not all available.
    virtual bool read(std::uint64_t offset, void *target, std::size_t count) = 0;
};
