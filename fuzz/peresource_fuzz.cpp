// PE resource reader: arbitrary bytes as a package image. Besides surviving any
// input, the two ways of reading must agree: the description is the start of the
// whole resource's data, read as UTF-16 up to the first NUL, at most 125 characters.
#include "toolchain/PeResourceReader.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString description = PeResourceReader::readDescription(image);
    if (description.size() > PeResourceReader::MaxDescriptionBytes / 2 || description.contains(QChar(0)))
        __builtin_trap();

    const QByteArray whole = PeResourceReader::findResource(image, PeResourceReader::RtRcData, QStringLiteral("description"));
    if (whole.isNull())
        return 0;
    QString expected;
    const QByteArray head = whole.left(PeResourceReader::MaxDescriptionBytes);
    for (qsizetype i = 0; i + 1 < head.size(); i += 2) {
        const char16_t unit = qFromLittleEndian<quint16>(head.constData() + i);
        if (unit == 0)
            break;
        expected.append(QChar(unit));
    }
    if (description != expected)
        __builtin_trap();
    return 0;
}
