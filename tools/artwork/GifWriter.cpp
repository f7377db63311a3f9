/*
 * Turns stored frames into GIF bytes. addFrame keeps each frame as RGB32. palette() buckets every
 * pixel of every frame to pick 256 shared colours, and indexedFrames() maps each frame onto those
 * colours. finish() writes the header, the colour table, the looping block and one LZW-coded image
 * per frame, where lzw() packs codes of growing width through BitWriter. finish() takes the size
 * from the first frame and writes that size for every frame.
 */
#include "tools/artwork/GifWriter.h"

#include "platform/LittleEndian.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kMaxCodes = 4096;

// Colours bucketed at five bits a channel; each bucket stands for the average
// of its colours.
struct Bucket
{
    // Each field is a sum of 8-bit channel values; the bucket's colour is each sum divided by
    // count.
    quint64 r = 0, g = 0, b = 0, count = 0;
};

quint32 bucketOf(QRgb c)
{
    // Keeps the top five bits of each channel in a 15-bit key: (255, 128, 0) gives 31 << 10 | 16
    // << 5 | 0 = 32256.
    return (quint32(qRed(c)) >> 3) << 10 | (quint32(qGreen(c)) >> 3) << 5 | (quint32(qBlue(c)) >> 3);
}

// LSB-first variable-width codes, as GIF packs them.
class BitWriter
{
public:
    void write(int code, int width)
    {
        // Fewer than 8 bits wait in m_acc before each call, and codes are at most 12 bits wide, so
        // the new code lands above them within 20 bits.
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // A partial last byte goes out with its unused high bits set to zero.
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

} // namespace

void GifWriter::addFrame(const QImage &frame, int delayMs)
{
    m_frames.append({frame.convertToFormat(QImage::Format_RGB32), delayMs});
}

QVector<QRgb> GifWriter::palette() const
{
    QHash<quint32, Bucket> buckets;
    for (const Frame &frame : m_frames) {
        for (int y = 0; y < frame.image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(frame.image.constScanLine(y));
            for (int x = 0; x < frame.image.width(); ++x) {
                Bucket &b = buckets[bucketOf(row[x])];
                b.r += quint64(qRed(row[x]));
                b.g += quint64(qGreen(row[x]));
                b.b += quint64(qBlue(row[x]));
                ++b.count;
            }
        }
    }
    QList<Bucket> popular = buckets.values();
    // The most used buckets come first, so when there are more than 256 buckets the rarest are the
    // ones dropped.
    std::sort(popular.begin(), popular.end(), [](const Bucket &a, const Bucket &b) { return a.count > b.count; });
    QVector<QRgb> colours;
    for (const Bucket &b : popular) {
        if (colours.size() == 256)
            break;
        colours.append(qRgb(int(b.r / b.count), int(b.g / b.count), int(b.b / b.count)));
    }
    // Padding to exactly 256 entries keeps the table at the size the header's flag byte announces.
    while (colours.size() < 256)
        colours.append(qRgb(0, 0, 0));
    return colours;
}

QList<QImage> GifWriter::indexedFrames() const
{
    const QVector<QRgb> colours = palette();
    QList<QImage> frames;
    // The flags select threshold dithering and ask Qt to avoid dithering where it can.
    for (const Frame &frame : m_frames)
        frames.append(frame.image.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither));
    return frames;
}

QByteArray GifWriter::lzw(const QImage &indexed)
{
    // With 8-bit indices, code 256 clears the table and 257 ends the data. New entries start at
    // 258, and codes start 9 bits wide.
    const int clear = 1 << kMinCodeSize;
    const int end = clear + 1;
    BitWriter bits;
    std::unordered_map<quint32, int> table;
    int next = end + 1;
    int width = kMinCodeSize + 1;
    bits.write(clear, width);

    int prefix = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int k = row[x];
            if (prefix < 0) {
                prefix = k;
                continue;
            }
            // A string is stored as its prefix code (at most 4095) plus one index byte, so the
            // pair fits in a 20-bit key.
            const quint32 key = quint32(prefix) << 8 | quint32(k);
            if (const auto found = table.find(key); found != table.end()) {
                prefix = found->second;
                continue;
            }
            // The prefix goes out at the width in force before the new entry. For example, adding
            // entry 512 makes next 513, and that first widens codes to 10 bits.
            bits.write(prefix, width);
            table.emplace(key, next++);
            // The reader adds its entries one code later, so it widens after this code.
            if (next > (1 << width) && width < 12)
                ++width;
            // Once code 4095 is taken the table is full: a clear code at the current width, 12,
            // resets both sides to 258 and 9 bits.
            if (next == kMaxCodes) {
                bits.write(clear, width);
                table.clear();
                next = end + 1;
                width = kMinCodeSize + 1;
            }
            prefix = k;
        }
    }
    // An empty image leaves prefix at -1, so its data holds only the clear and end codes.
    if (prefix >= 0)
        bits.write(prefix, width);
    bits.write(end, width);
    return bits.finish();
}

QByteArray GifWriter::finish() const
{
    const QVector<QRgb> colours = palette();
    const QList<QImage> frames = indexedFrames();
    const QSize size = frames.isEmpty() ? QSize() : frames.first().size();

    QByteArray out("GIF89a");
    // The logical screen takes the first frame's size, and each frame below is placed at (0, 0)
    // with that same size.
    LittleEndian::append16(out, quint16(size.width()));
    LittleEndian::append16(out, quint16(size.height()));
    out.append(char(0xF7)); // global colour table of 256 entries, 8 bits a channel
    out.append(char(0));    // background colour
    out.append(char(0));    // square pixels
    for (QRgb c : colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    for (qsizetype i = 0; i < frames.size(); ++i) {
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x04)); // leave the frame in place
        // GIF delays count hundredths of a second: 220 ms is written as 22 and 2400 ms as 240.
        LittleEndian::append16(out, quint16(m_frames[i].delayMs / 10));
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        LittleEndian::append16(out, 0);
        LittleEndian::append16(out, 0);
        LittleEndian::append16(out, quint16(size.width()));
        LittleEndian::append16(out, quint16(size.height()));
        out.append(char(0)); // no local table, not interlaced
        out.append(char(kMinCodeSize));
        const QByteArray data = lzw(frames[i]);
        // Image data goes in sub-blocks of at most 255 bytes, each after its length byte. For
        // example, 600 bytes become blocks of 255, 255 and 90, and a zero length then ends the
        // image.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out += block;
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}
