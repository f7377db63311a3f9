// Feeds arbitrary bytes to the data pack loader and extracts every entry.
// The first byte picks the mode: bit 0 clear = zlib-compressed file, set =
// bare image; bit 1 set = tag 0 (read from TagText), clear = the tag the image
// claims (bare images only; compressed files then use tag 0 as well).
#include "sound/TkvDataBuilder.h"

#include <QBuffer>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool bare = data[0] & 1;
    const bool tagFromText = data[0] & 2;
    QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    int tag = 0;
    if (bare && !tagFromText && file.size() >= TdBuildHeader::RecordSize)
        tag = qFromLittleEndian<qint32>(file.constData() + file.size() - TdBuildHeader::RecordSize);

    TkvDataBuilder pack;
    pack.SetEnabeldCompress(!bare);
    QBuffer input(&file);
    input.open(QIODevice::ReadOnly);
    try {
        if (!pack.LoadFromStream(tag, &input))
            return 0;
    } catch (const std::exception &) {
        return 0;
    }
    (void)pack.Files();
    for (int i = 0; i < pack.Count(); ++i) {
        const TdBuildDataInfo info = pack.DataInfos(i);
        QByteArray out;
        QBuffer output(&out);
        output.open(QIODevice::WriteOnly);
        if (pack.Extract(i, &output) && out.size() != info.DataSize)
            __builtin_trap();
    }
    return 0;
}
