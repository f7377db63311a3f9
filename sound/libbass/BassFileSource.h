#pragma once

#include "sound/libbass/BassDataSource.h"

#include <filesystem>
#include <fstream>
#include <memory>

// A window of a regular file, read on demand. Only used under the mixer's lock,
// so the shared read position of the file is safe.
class BassFileSource : public BassDataSource
{
public:
    // `length` 0 means up to the end of the file. Returns null and sets `error`
    // when the file cannot be opened or the window lies outside it.
    static std::unique_ptr<BassFileSource> open(const std::filesystem::path &path, std::uint64_t offset,
                                                std::uint64_t length, int &error);

    std::uint64_t size() const override { return m_length; }
    bool read(std::uint64_t offset, void *target, std::size_t count) override;

private:
    BassFileSource(std::ifstream file, std::uint64_t offset, std::uint64_t length);

    std::ifstream m_file;
    std::uint64_t m_offset;
    std::uint64_t m_length;
};
