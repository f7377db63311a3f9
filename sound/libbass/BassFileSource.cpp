/*
 * Opens a byte window of a regular file and serves each read within it by seeking and then reading
 * the stream.
 */
#include "sound/libbass/BassFileSource.h"

#include "sound/libbass/BassTypes.h"

#include <system_error>

std::unique_ptr<BassFileSource> BassFileSource::open(const std::filesystem::path &path, std::uint64_t offset,
                                                     std::uint64_t length, int &error)
{
    std::error_code ec;
    // Only regular files: a FIFO or device would block the mixer on every read.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = bass::BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    // An error from either filesystem call lands in `ec`, which is checked together with the
    // stream.
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    if (ec || !file) {
        error = bass::BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    // An offset exactly at the end is allowed and gives an empty window.
    if (offset > fileSize) {
        error = bass::BASS_ERROR_ILLPARAM;
        return nullptr;
    }
    const std::uint64_t available = fileSize - offset;
    // Example: a 1000-byte file at offset 200 gives 800 bytes for length 0 or for any length over
    // 800.
    if (length == 0 || length > available)
        length = available;
    return std::unique_ptr<BassFileSource>(new BassFileSource(std::move(file), offset, length));
}

BassFileSource::BassFileSource(std::ifstream file, std::uint64_t offset, std::uint64_t length)
    : m_file(std::move(file)), m_offset(offset), m_length(length)
{
}

bool BassFileSource::read(std::uint64_t offset, void *target, std::size_t count)
{
    // Written so that offset + count is never computed and cannot overflow.
    if (offset > m_length || count > m_length - offset)
        return false;
    // Clears eof or fail flags left by an earlier short read; otherwise seekg and read would do
    // nothing.
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(m_offset + offset));
    m_file.read(static_cast<char *>(target), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(m_file.gcount()) == count;
}
