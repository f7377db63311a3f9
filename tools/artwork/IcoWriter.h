#pragma once

#include <QByteArray>
#include <QImage>

// Writes a one-image .ico file: a 32-bit image with its alpha channel, stored
// bottom-up, and the 1-bit AND mask (set where the image is fully transparent).
// A 16 × 16 image gives 1150 bytes.
class IcoWriter
{
public:
    static QByteArray write(const QImage &image);
};
