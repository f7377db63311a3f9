/*
 * Paints the tip popup's gradients into an RGB image. Render fills it with the start colour, then
 * bands or ellipses paint over it step by step, each step's colour coming from Blend.
 */
#include "components/TipGradient.h"

#include <QPainter>

#include <cstdlib>

namespace {

constexpr int kBands = 256;
constexpr int kEllipses = 156;

} // namespace

int TipGradient::MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * b;
    // Rounds on magnitudes and restores the sign afterwards; the 64-bit product cannot overflow.
    // For example, MulDiv(1, 3, 2) = (3 + 1) / 2 = 2.
    const qint64 quotient = (std::llabs(product) + std::llabs(qint64(c)) / 2) / std::llabs(qint64(c));
    return int((product < 0) != (c < 0) ? -quotient : quotient);
}

QColor TipGradient::Blend(const QColor &start, const QColor &stop, int i, int last)
{
    // At i = last the step is exactly to - from, so the final colour equals stop; & 0xFF keeps
    // each channel in 0..255.
    const auto channel = [&](int from, int to) { return (from + MulDiv(i, to - from, last)) & 0xFF; };
    return QColor(channel(start.red(), stop.red()), channel(start.green(), stop.green()),
                  channel(start.blue(), stop.blue()));
}

QImage TipGradient::Render(TkvGradientColorStyle style, const QColor &start, const QColor &stop, QSize size)
{
    if (style == gcsDefault || size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(start);
    switch (style) {
    case gcsVertical:
        bands(image, start, stop, Qt::Vertical);
        break;
    case gcsHorizontal:
        bands(image, start, stop, Qt::Horizontal);
        break;
    case gcsElliptic:
        ellipses(image, start, stop);
        break;
    case gcsDefault:
        break;
    }
    return image;
}

void TipGradient::bands(QImage &image, const QColor &start, const QColor &stop, Qt::Orientation across)
{
    QPainter painter(&image);
    const int length = across == Qt::Vertical ? image.height() : image.width();
    for (int i = 0; i < kBands; ++i) {
        // Edges are rounded fractions of the length, so the bands tile it without gaps. With a
        // length of 100, band 0 runs from 0 to 0 and is empty, and band 1 covers row 0, so short
        // sides skip blend steps.
        const int from = MulDiv(i, length, kBands);
        const int to = MulDiv(i + 1, length, kBands);
        const QRect band = across == Qt::Vertical ? QRect(0, from, image.width(), to - from)
                                                  : QRect(from, 0, to - from, image.height());
        painter.fillRect(band, Blend(start, stop, i, kBands - 1));
    }
}

void TipGradient::ellipses(QImage &image, const QColor &start, const QColor &stop)
{
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    const double w = image.width();
    const double h = image.height();
    // Every edge starts a quarter of the size outside the image and moves inward by dx or dy each
    // step. The left edge travels from about -w/4 to about w/2, so the last ellipse is small and
    // near the centre.
    double x1 = -w / 4, y1 = -h / 4, x2 = w + w / 4 + 4, y2 = h + h / 4 + 4;
    const double dx = (w / 4 + w / 2) / (kEllipses - 1);
    const double dy = (h / 4 + h / 2) / (kEllipses - 1);
    for (int i = 0; i < kEllipses; ++i) {
        x1 += dx;
        y1 += dy;
        x2 -= dx;
        y2 -= dy;
        painter.setBrush(Blend(start, stop, i, kEllipses - 1));
        // The box's right and bottom edges lie outside the ellipse, as in GDI.
        painter.drawEllipse(QRect(QPoint(qRound(x1), qRound(y1)), QPoint(qRound(x2) - 1, qRound(y2) - 1)));
    }
}
