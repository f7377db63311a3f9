/*
 * Draws each button glyph with QPainter into a pixmap twice the glyph width. LoadButtonGlyph picks
 * the colours for glyph n, drawGlyph sends n to one shape routine, and the same shape is drawn a
 * second time after shifting Size pixels right, in fixed greys for the disabled look. Every shape
 * routine works in a 10 x 10 coordinate space. Each one sets its own pen and brush first, because
 * the painter keeps whatever the previous routine left.
 */
#include "components/KvButtonGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void drawEllipsis(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Three 2 x 2 dots at x 1, 4 and 7 on row 6; the last one ends at x 9, inside the 10-pixel
    // box.
    for (int x : {1, 4, 7})
        p.drawRect(x, 6, 2, 2);
}

void drawCross(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2));
    p.drawLine(QPointF(2, 2), QPointF(8, 8));
    p.drawLine(QPointF(8, 2), QPointF(2, 8));
}

void drawCheck(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2));
    p.drawPolyline(QPolygonF{QPointF(1.5, 5), QPointF(4, 7.5), QPointF(8.5, 2)});
}

void drawTriangle(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{QPointF(1, 3), QPointF(9, 3), QPointF(5, 8)});
}

void drawMagnifier(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, 5.5, 5.5));
    p.setPen(QPen(c, 2));
    p.drawLine(QPointF(6, 6), QPointF(9, 9));
}

void drawFolder(QPainter &p, const QColor &fill, const QColor &line, bool open)
{
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    // The tab is drawn first so that the body, which starts at y 3.5 with the same fill, covers
    // the tab's lower half.
    p.drawRect(QRectF(0.5, 2.5, 4, 2));
    if (open) {
        p.drawRect(QRectF(0.5, 3.5, 8, 5));
        // The open flap is a parallelogram 25% lighter than the body, laid over it.
        p.setBrush(fill.lighter(125));
        p.drawPolygon(QPolygonF{QPointF(2.5, 5.5), QPointF(9.5, 5.5), QPointF(8, 8.5), QPointF(0.5, 8.5)});
    } else {
        p.drawRect(QRectF(0.5, 3.5, 9, 5));
    }
}

struct Colours
{
    QColor main;
    QColor line;
};

// Numbers outside 0 to 6 draw nothing and leave the picture transparent.
void drawGlyph(QPainter &p, int n, const Colours &c)
{
    switch (n) {
    case 0: drawEllipsis(p, c.main); break;
    case 1: drawCross(p, c.main); break;
    case 2: drawCheck(p, c.main); break;
    case 3: drawTriangle(p, c.main); break;
    case 4: drawMagnifier(p, c.main); break;
    case 5: drawFolder(p, c.main, c.line, false); break;
    case 6: drawFolder(p, c.main, c.line, true); break;
    default: break;
    }
}

// Only the cross, the check mark and the folders get colours of their own; every other glyph is
// black. The line colour is used only by the folders.
Colours normalColours(int n)
{
    switch (n) {
    case 1: return {QColor(0xD0, 0x20, 0x20), Qt::black};
    case 2: return {QColor(0x20, 0x50, 0xD0), Qt::black};
    case 5:
    case 6: return {QColor(0xF2, 0xC8, 0x3C), QColor(0x80, 0x60, 0x10)};
    default: return {Qt::black, Qt::black};
    }
}

} // namespace

QPixmap KvButtonGlyphs::LoadButtonGlyph(int n)
{
    if (n < 0 || n >= Count)
        return QPixmap();
    // With Size 10 this makes a 20 x 10 pixmap: the normal picture fills columns 0 to 9 and the
    // grey one columns 10 to 19.
    QPixmap glyph(2 * Size, Size);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before anything is
    // drawn.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    drawGlyph(p, n, normalColours(n));
    p.translate(Size, 0);
    drawGlyph(p, n, {QColor(0x9A, 0x9A, 0x9A), QColor(0x80, 0x80, 0x80)});
    return glyph;
}
