/*
 * Converts project info to and from a fixed-size byte record: nine length-prefixed text fields at
 * fixed offsets, followed by three single-byte values. The one TextFields table drives both
 * directions, so toBytes and fromBytes always agree on offsets and lengths.
 */
#include "app/core/TNbrProjectInfo.h"

#include <algorithm>

namespace {

// These bytes follow the last text field, which starts at 1073 and ends before 1073 + 1 + 255 =
// 1329.
constexpr int kIsPackageOffset = 1329;
constexpr int kIdeVersionOffset = 1330;
constexpr int kPlatformIndexOffset = 1331;

} // namespace

const std::array<TNbrProjectInfo::TextField, 9> &TNbrProjectInfo::TextFields()
{
    // Each entry gives its key, a label, the offset of its length byte and the most bytes it may
    // hold; a field takes 1 + maxLength bytes, so 61 + 60 + 1 = 122 is the next offset.
    static const std::array<TextField, 9> fields{{
        {"ProjectPath", "project path", 0, 60, &TNbrProjectInfo::ProjectPath},
        {"OutputDir", "output folder", 61, 60, &TNbrProjectInfo::OutputDir},
        {"BplDir", "BPL output folder", 122, 60, &TNbrProjectInfo::BplDir},
        {"DcpDir", "DCP output folder", 183, 60, &TNbrProjectInfo::DcpDir},
        {"DcuDir", "DCU output folder", 244, 60, &TNbrProjectInfo::DcuDir},
        {"SearchPath32", "Win32 search path", 305, 255, &TNbrProjectInfo::SearchPath32},
        {"SearchPath64", "Win64 search path", 561, 255, &TNbrProjectInfo::SearchPath64},
        {"SearchPathOsx", "OSX search path", 817, 255, &TNbrProjectInfo::SearchPathOsx},
        {"CompilerOptions", "compiler options", 1073, 255, &TNbrProjectInfo::CompilerOptions},
    }};
    return fields;
}

QByteArray TNbrProjectInfo::toBytes() const
{
    // Starts zeroed, so the bytes after a shorter text stay zero.
    QByteArray record(Size, '\0');
    for (const TextField &field : TextFields()) {
        const QByteArray &text = this->*field.member;
        // Longer text is cut to maxLength: a 70-byte project path stores length 60 and its first
        // 60 bytes.
        const int length = int(std::min<qsizetype>(text.size(), field.maxLength));
        record[field.offset] = char(length);
        std::copy_n(text.constData(), length, record.data() + field.offset + 1);
    }
    record[kIsPackageOffset] = char(IsPackage);
    record[kIdeVersionOffset] = char(IdeVersion);
    record[kPlatformIndexOffset] = char(PlatformIndex);
    return record;
}

TNbrProjectInfo TNbrProjectInfo::fromBytes(const QByteArray &bytes)
{
    TNbrProjectInfo info;
    // A record shorter than Size gives a default info rather than reading past the end.
    if (bytes.size() < Size)
        return info;
    for (const TextField &field : TextFields()) {
        // The length byte is read unsigned and capped at maxLength, so a stored 200 in a 60-byte
        // field still yields only 60 bytes.
        const int length = std::min(int(static_cast<unsigned char>(bytes[field.offset])), field.maxLength);
        info.*field.member = bytes.mid(field.offset + 1, length);
    }
    info.IsPackage = static_cast<std::uint8_t>(bytes[kIsPackageOffset]);
    info.IdeVersion = static_cast<std::uint8_t>(bytes[kIdeVersionOffset]);
    info.PlatformIndex = static_cast<std::uint8_t>(bytes[kPlatformIndexOffset]);
    return info;
}
