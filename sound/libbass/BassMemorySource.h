#pragma once

#include "sound/libbass/BassDataSource.h"

// Memory that the caller keeps alive for as long as the stream exists.
class BassMemorySource : public BassDataSource
{
public:
    BassMemorySource(const void *data, std::uint64_t size);

    std::uint64_t size() const override { return m_size; }
    bool read(std::uint64_t offset, void *target, std::size_t count) override;

private:
    const unsigned char *m_data;
    std::uint64_t m_size;
};
