#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QVector>

// Writes an animated GIF (GIF89a, looping for ever) from equally sized
// frames. All frames share one palette of at most 256 colours, chosen from
// the colours the frames use most; each frame is LZW-compressed.
class GifWriter
{
public:
    void addFrame(const QImage &frame, int delayMs);
    QByteArray finish() const;

    // The frames as the file holds them: mapped to the shared palette.
    QList<QImage> indexedFrames() const;

private:
    QVector<QRgb> palette() const;
    static QByteArray lzw(const QImage &indexed);

    struct Frame
    {
        QImage image;
        int delayMs;
    };
    QList<Frame> m_frames;
};
