/*
 * Paints the program's pictures into fresh ARGB images with QPainter. Small helpers draw one card
 * and one log line, and the public painters build the icons, the emblem and the about picture from
 * gradients, paths and rounded rectangles. aboutPicture draws emblem(64) into itself, and its
 * frame number decides how much of the log and of the progress bar appears.
 */
#include "tools/artwork/ArtworkPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage transparentImage(int w, int h)
{
    // A new QImage holds uninitialized pixels, so this fill is what keeps every pixel left undrawn
    // transparent.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void stackedCard(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(QPen(fill.darker(160), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(r.left() + 2, r.top() + 2.5), QPointF(r.right() - 2, r.top() + 2.5));
}

// One line of the build log on the about picture: a coloured mark and grey text bars.
void logLine(QPainter &p, int y, const QColor &mark, int length)
{
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QRectF(18, y, 7, 7));
    p.setBrush(QColor(0xC9, 0xD6, 0xE3, 170));
    p.drawRoundedRect(QRectF(31, y + 1.5, length, 4), 2, 2);
}

} // namespace

QImage ArtworkPainter::closeIcon()
{
    QImage image = transparentImage(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient is centred at (6.5, 5.5), up and left of the circle's centre (8, 8), so the
    // light spot sits at the top left.
    QRadialGradient fill(QPointF(6.5, 5.5), 9);
    fill.setColorAt(0, QColor(0xF0, 0x76, 0x6B));
    fill.setColorAt(1, QColor(0xB8, 0x32, 0x2A));
    p.setPen(QPen(QColor(0x8A, 0x22, 0x1C), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return image;
}

QImage ArtworkPainter::groupIcon()
{
    QImage image = transparentImage(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Three cards are stepped 3 units down and right and painted back to front, so each one covers
    // a corner of the one before.
    stackedCard(p, QRectF(0.5, 0.5, 9, 8), QColor(0x5B, 0x8D, 0xD6));
    stackedCard(p, QRectF(3.5, 3.5, 9, 8), QColor(0xF2, 0xA9, 0x3B));
    stackedCard(p, QRectF(6.5, 6.5, 9, 9), QColor(0x4C, 0xAF, 0x50));
    return image;
}

QImage ArtworkPainter::emblem(int side)
{
    QImage image = transparentImage(side, side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn in a 32 × 32 design space: side 64 scales it by 2 and side 16 by
    // 0.5.
    p.scale(side / 32.0, side / 32.0);

    QLinearGradient plate(0, 0, 0, 32);
    plate.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    plate.setColorAt(1, QColor(0x1D, 0x3C, 0x6E));
    p.setPen(QPen(QColor(0x14, 0x2B, 0x50), 1));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);

    // A "Z" whose diagonal is a hammer's handle, its head the orange block.
    QPainterPath z;
    z.moveTo(8, 8);
    z.lineTo(24, 8);
    z.lineTo(24, 11.5);
    z.lineTo(13, 20.5);
    z.lineTo(24, 20.5);
    z.lineTo(24, 24);
    z.lineTo(8, 24);
    z.lineTo(8, 20.5);
    z.lineTo(19, 11.5);
    z.lineTo(8, 11.5);
    z.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(z);
    p.setBrush(QColor(0xF2, 0xA9, 0x3B));
    p.drawRoundedRect(QRectF(21, 21, 6, 6), 1.5, 1.5);
    return image;
}

QImage ArtworkPainter::aboutPicture(int frame)
{
    QImage image(AboutWidth, AboutHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, AboutHeight);
    sky.setColorAt(0, QColor(0x24, 0x3B, 0x55));
    sky.setColorAt(1, QColor(0x10, 0x1A, 0x26));
    p.fillRect(image.rect(), sky);

    // (145 - 64) / 2 is 40 in integer division, so the emblem sits at x 40, y 16, above the title
    // row that starts at y 86.
    p.drawImage(QPoint((AboutWidth - 64) / 2, 16), emblem(64));

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(19);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 86, AboutWidth, 26), Qt::AlignCenter, QStringLiteral("Zemblar"));

    // The build log fills line by line while the bar runs; the last frame is a finished build.
    const QColor marks[] = {QColor(0x9A, 0xA8, 0xB6), QColor(0x9A, 0xA8, 0xB6), QColor(0xF2, 0xC1, 0x3B),
                            QColor(0x9A, 0xA8, 0xB6), QColor(0x5C, 0xC8, 0x6A)};
    const int lengths[] = {86, 64, 92, 58, 78};
    const int last = AboutFrames - 1;
    // last is 11, so shown = 1 + frame * 4 / 11. Frame 0 shows 1 line, 3 shows 2, 6 shows 3, 9
    // shows 4 and 11 shows all 5. The i < 5 test keeps larger frame numbers inside the arrays.
    const int shown = 1 + frame * 4 / last;
    for (int i = 0; i < shown && i < 5; ++i)
        logLine(p, 124 + i * 12, marks[i], lengths[i]);

    const QRectF track(18, 188, AboutWidth - 36, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x4E, 0x63));
    p.drawRoundedRect(track, 3, 3);
    QRectF done = track;
    // The track is 109 units wide and this is qreal arithmetic: frame 0 fills 109 / 12 ≈ 9.1 units
    // and frame 11 fills all 109.
    done.setWidth(track.width() * (frame + 1) / AboutFrames);
    // Only the last frame's bar turns green, the same green as the fifth log line's mark.
    p.setBrush(frame == last ? QColor(0x5C, 0xC8, 0x6A) : QColor(0x3A, 0x9B, 0xE8));
    p.drawRoundedRect(done, 3, 3);
    return image;
}
