/*
 * Runs zlib over whole in-memory buffers in bounded steps and reports progress after each step.
 * Deflate allocates the worst-case output once and loops until zlib reports the stream's end;
 * inflate first checks the declared size against a ratio bound, then grows its buffer by doubling
 * as output arrives and stops at exactly the declared size. Both use the stream's own totals,
 * total_in and total_out, as the cursors into input and output, and a StreamGuard releases zlib's
 * state on every exit, a thrown EZlibError included.
 */
#include "ZlibCodec.h"

#include "storage/EZlibError.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// zlib takes at most a uInt per call; feed it in steps well below that.
constexpr qint64 StepBytes = 1 << 20;
// Deflate cannot exceed about 1032:1; the extra allows for tiny streams.
constexpr qint64 MaxRatio = 1032;
constexpr qint64 RatioSlack = 1024;

QString zlibMessage(const char *what, int code, const z_stream &stream)
{
    // stream.msg is null when zlib has no specific text, so zError supplies the generic text for
    // the return code.
    const char *detail = stream.msg ? stream.msg : zError(code);
    return QStringLiteral("zlib %1 error %2: %3").arg(QLatin1String(what)).arg(code).arg(QLatin1String(detail));
}

// Ends the zlib stream on every way out.
template <int (*End)(z_streamp)>
struct StreamGuard
{
    z_stream &stream;
    // The end function is a template argument, so the same guard serves deflateEnd and inflateEnd.
    ~StreamGuard() { End(&stream); }
};

} // namespace

qint64 ZlibCodec::maxInflatedSize(qint64 compressedSize)
{
    if (compressedSize <= 0)
        return 0;
    // Tested before multiplying so the product cannot overflow qint64, and the bound saturates
    // instead. Example: 1000 compressed bytes allow at most 1000 * 1032 + 1024 = 1033024 inflated
    // bytes.
    if (compressedSize > (std::numeric_limits<qint64>::max() - RatioSlack) / MaxRatio)
        return std::numeric_limits<qint64>::max();
    return compressedSize * MaxRatio + RatioSlack;
}

QByteArray ZlibCodec::deflate(QByteArrayView input, const Progress &progress)
{
    z_stream stream{};
    int rc = deflateInit(&stream, Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw EZlibError(zlibMessage("deflate", rc, stream));
    // The guard is created only after init has succeeded, so the end function runs only on an
    // initialised stream.
    StreamGuard<deflateEnd> guard{stream};

    // The bound is what deflate can need at worst, so one buffer always suffices.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    const auto *in = reinterpret_cast<const Bytef *>(input.data());
    auto *out = reinterpret_cast<Bytef *>(output.data());
    do {
        const qint64 consumed = qint64(stream.total_in);
        if (stream.avail_in == 0) {
            // A new input slice is given only once zlib has taken all of the previous one; it
            // starts where total_in says consumption stopped.
            stream.next_in = const_cast<Bytef *>(in + consumed);
            stream.avail_in = uInt(std::min<qint64>(input.size() - consumed, StepBytes));
        }
        stream.next_out = out + stream.total_out;
        stream.avail_out = uInt(std::min<qint64>(output.size() - qint64(stream.total_out), StepBytes));
        // Z_FINISH is asked for only once the current slice reaches the end of the input; before
        // that Z_NO_FLUSH lets zlib hold data back.
        const bool last = consumed + stream.avail_in == input.size();
        rc = ::deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was possible in this call, for example with a full
        // output slice, so the loop goes on with fresh room.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            throw EZlibError(zlibMessage("deflate", rc, stream));
        if (progress && qint64(stream.total_in) != consumed)
            progress(qint64(stream.total_in));
    } while (rc != Z_STREAM_END);
    // Shrinks the worst-case buffer down to the bytes actually written.
    output.resize(qsizetype(stream.total_out));
    return output;
}

QByteArray ZlibCodec::inflateExactly(QByteArrayView input, qint64 expected, const Progress &progress)
{
    if (expected < 0)
        throw EZlibError(QStringLiteral("zlib stream declares a negative size"));
    // The second test keeps the later doubling of the buffer size from overflowing qsizetype.
    if (expected > maxInflatedSize(input.size()) || expected > std::numeric_limits<qsizetype>::max() / 2)
        throw EZlibError(QStringLiteral("zlib stream of %1 bytes cannot hold the %2 bytes it declares").arg(input.size()).arg(expected));

    z_stream stream{};
    int rc = inflateInit(&stream);
    if (rc != Z_OK)
        throw EZlibError(zlibMessage("inflate", rc, stream));
    StreamGuard<inflateEnd> guard{stream};

    QByteArray output;
    // An empty result needs no zlib call at all, and the stream bytes are not looked at.
    if (expected == 0)
        return output;
    // Grow with the data actually produced, never from the declared size alone.
    output.resize(qsizetype(std::min<qint64>(expected, std::max<qint64>(4 * qint64(input.size()), 64 * 1024))));
    const auto *in = reinterpret_cast<const Bytef *>(input.data());
    qint64 produced = 0;
    while (produced < expected) {
        if (stream.avail_in == 0) {
            stream.next_in = const_cast<Bytef *>(in + stream.total_in);
            stream.avail_in = uInt(std::min<qint64>(input.size() - qint64(stream.total_in), StepBytes));
        }
        // Growth happens only when the buffer is completely filled, so memory follows the bytes
        // zlib really produced.
        if (produced == output.size())
            output.resize(qsizetype(std::min<qint64>(expected, 2 * qint64(output.size()))));
        const qint64 room = std::min<qint64>(output.size() - produced, StepBytes);
        stream.next_out = reinterpret_cast<Bytef *>(output.data() + produced);
        stream.avail_out = uInt(room);
        rc = ::inflate(&stream, Z_NO_FLUSH);
        const qint64 step = room - qint64(stream.avail_out);
        produced += step;
        if (progress && step > 0)
            progress(produced);
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw EZlibError(zlibMessage("inflate", rc, stream));
        // With room left, no output and no input to give, the stream is cut off.
        if (step == 0 && stream.avail_in == 0 && qint64(stream.total_in) == input.size())
            break;
    }
    // Reached both when the stream ended before the declared size and when its input was cut off.
    if (produced < expected)
        throw EZlibError(QStringLiteral("zlib stream ends after %1 of %2 bytes").arg(produced).arg(expected));
    return output;
}
