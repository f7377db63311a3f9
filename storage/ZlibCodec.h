#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Whole-buffer zlib (RFC 1950) streams at the highest compression level, with
// a declared output size on the way back. Shared by the pack and TkvZipLib.
class ZlibCodec
{
public:
    // Called after each step with the bytes consumed (deflate) or produced
    // (inflate) so far.
    using Progress = std::function<void(qint64 position)>;

    // Throws EZlibError when zlib refuses.
    static QByteArray deflate(QByteArrayView input, const Progress &progress = {});

    // Inflates exactly `expected` bytes from the zlib stream in `input`; bytes the
    // stream holds beyond that are not inflated. Throws EZlibError when the
    // stream is damaged, ends early or cannot possibly hold that many bytes.
    // Memory grows with the output actually produced, never from `expected`.
    static QByteArray inflateExactly(QByteArrayView input, qint64 expected, const Progress &progress = {});

    // The most bytes `compressedSize` bytes of deflate data can inflate to.
    static qint64 maxInflatedSize(qint64 compressedSize);
};
