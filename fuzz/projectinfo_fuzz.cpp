// Project-info records: arbitrary bytes are read as a record and its texts
// decoded; the first byte picks the code pages (UTF-8 with the 1252 fallback,
// 1252, 936). The record written back from what was read must read back the
// same, and whatever the window's values make of it must either be refused or
// come back unchanged.
#include "app/core/ProjectInfoFields.h"
#include "app/core/TNbrProjectInfo.h"

#include "platform/CodePageSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int kPages[][2] = {{65001, 1252}, {1252, 1252}, {936, 936}};
    const auto &pages = kPages[data[0] % 3];
    CodePageSettings::setAnsiCodePage(pages[0]);
    CodePageSettings::setLegacyAnsiCodePage(pages[1]);

    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const TNbrProjectInfo record = TNbrProjectInfo::fromBytes(bytes);
    const QByteArray written = record.toBytes();
    if (written.size() != TNbrProjectInfo::Size || !(TNbrProjectInfo::fromBytes(written) == record))
        __builtin_trap();

    const ProjectInfoFields values = ProjectInfoFields::fromRecord(record);
    TNbrProjectInfo rebuilt;
    QString error;
    if (values.toRecord(rebuilt, &error)) {
        if (!(ProjectInfoFields::fromRecord(rebuilt) == values))
            __builtin_trap();
    } else if (error.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
