/*
 * Builds a one-image .ico as bytes: a 6-byte header and one 16-byte directory entry, then a
 * 40-byte bitmap header, the pixels bottom-up and a 1-bit mask. Every size in it is derived from
 * the image's width and height.
 */
#include "tools/artwork/IcoWriter.h"

#include "platform/LittleEndian.h"

namespace {

constexpr quint32 kBitmapHeaderBytes = 40;
// This is the header plus the single directory entry, so the image data starts at byte 22.
constexpr quint32 kDirectoryBytes = 6 + 16;

int maskRowBytes(int width)
{
    // Mask rows are padded to whole 32-bit words: width 16 gives 4 bytes and width 33 gives 8.
    return ((width + 31) / 32) * 4;
}

} // namespace

QByteArray IcoWriter::write(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const quint32 pixelBytes = quint32(w * h * 4);
    const quint32 maskBytes = quint32(maskRowBytes(w) * h);

    QByteArray out;
    LittleEndian::append16(out, 0); // reserved
    LittleEndian::append16(out, 1); // icon
    LittleEndian::append16(out, 1); // one image
    // A side of 256 or more is written as 0.
    out.append(char(w >= 256 ? 0 : w));
    out.append(char(h >= 256 ? 0 : h));
    out.append(char(0)); // no palette
    out.append(char(0));
    LittleEndian::append16(out, 1);  // planes
    LittleEndian::append16(out, 32); // bits per pixel
    LittleEndian::append32(out, kBitmapHeaderBytes + pixelBytes + maskBytes);
    LittleEndian::append32(out, kDirectoryBytes);

    LittleEndian::append32(out, kBitmapHeaderBytes);
    LittleEndian::append32(out, quint32(w));
    LittleEndian::append32(out, quint32(h * 2)); // image and mask
    LittleEndian::append16(out, 1);
    LittleEndian::append16(out, 32);
    // Together with the four fields above (16 bytes), these six zero words make up the 40-byte
    // header.
    for (int i = 0; i < 6; ++i)
        LittleEndian::append32(out, 0); // no compression, sizes and colours left to the reader

    for (int y = h - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            LittleEndian::append32(out, row[x]); // ARGB32 is B, G, R, A in little-endian memory
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskRowBytes(w), '\0');
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Bits run from the most significant first: x 0 sets 0x80 of byte 0, and x 9 sets 0x40
            // of byte 1.
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out += mask;
    }
    return out;
}
