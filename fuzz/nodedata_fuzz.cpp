// Node-data parser: arbitrary text goes to LoadValue, and whatever was read is
// encoded and parsed again. The first byte picks the decoding (bit 0: raw
// UTF-16 little-endian, else UTF-8), Lines (bit 1) and a second, appending
// load (bit 2). Equality after the round trip is not expected: values ending
// in a marker letter do not survive it.
#include "storage/TkvNdItem.h"

#include "platform/EConvertError.h"

#include <cstddef>
#include <cstdint>

namespace {

QString decodeInput(const uint8_t *data, size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));
    return text;
}

void load(TkvNdItem &item, const QString &text, bool clear)
{
    try {
        item.LoadValue(text, clear);
    } catch (const EConvertError &) {
        // A malformed number ends the parse; what was read before stays.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QString text = decodeInput(data + 1, size - 1, mode & 1);

    TkvNdItem item;
    item.SetLines(mode & 2);
    load(item, text, true);
    if (mode & 4)
        load(item, text, false);

    TkvNdDateTimes &dates = item.NdDateTimes();
    for (int i = 0; i < dates.GetCount(); ++i) {
        try {
            dates.GetDateTime(dates.GetName(i));
        } catch (const EConvertError &) {
            // Past the year 9999.
        }
    }

    TkvNdItem again;
    load(again, item.GetDataString(), true);
    return 0;
}
