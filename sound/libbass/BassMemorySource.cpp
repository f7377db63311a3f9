/*
 * Serves reads by copying straight from the caller's block and rejects any range that does not lie
 * wholly inside it.
 */
#include "sound/libbass/BassMemorySource.h"

#include <cstring>

BassMemorySource::BassMemorySource(const void *data, std::uint64_t size)
    : m_data(static_cast<const unsigned char *>(data)), m_size(size)
{
}

bool BassMemorySource::read(std::uint64_t offset, void *target, std::size_t count)
{
    if (offset > m_size || count > m_size - offset)
        return false;
    if (count > 0)
        std::memcpy(target, m_data + offset, count);
    return true;
}
