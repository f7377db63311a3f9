/*
 * Paints the toolbar pictures with QPainter on a transparent 32-pixel canvas. Small helpers each
 * draw one shape, and pictures are layered from them, with later calls painting over earlier ones.
 * SmallIcon offers each group picture at 16 and 32 pixels; Icon offers the main pictures at 32
 * only.
 */
#include "app/windows/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every helper draws in coordinates from 0 to 32 on this grid.
constexpr int kSize = 32;

void folder(QPainter &p)
{
    p.setPen(QPen(QColor(0x8A, 0x62, 0x12), 1.5));
    p.setBrush(QColor(0xE8, 0xB3, 0x3A));
    // The tab is drawn first so the body covers its lower half; the lighter front flap is then
    // slanted across the body.
    p.drawRoundedRect(QRectF(3, 7, 11, 6), 1.5, 1.5);
    p.drawRoundedRect(QRectF(3, 10, 24, 16), 2, 2);
    p.setBrush(QColor(0xF7, 0xD0, 0x66));
    p.drawPolygon(QPolygonF{QPointF(7, 14), QPointF(29, 14), QPointF(26, 26), QPointF(3, 26)});
}

void disk(QPainter &p)
{
    p.setPen(QPen(QColor(0x1B, 0x3F, 0x7A), 1.5));
    p.setBrush(QColor(0x2E, 0x6B, 0xC6));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
    p.setBrush(QColor(0xF2, 0xF5, 0xFA));
    p.drawRect(QRectF(9, 4.5, 14, 9));
    p.setBrush(QColor(0x1B, 0x3F, 0x7A));
    p.drawRect(QRectF(18, 6, 3, 6));
    p.setBrush(QColor(0xDD, 0xE6, 0xF3));
    p.drawRect(QRectF(8, 17, 16, 10));
}

void sheet(QPainter &p)
{
    p.setPen(QPen(QColor(0x55, 0x5F, 0x6D), 1.5));
    p.setBrush(QColor(0xFA, 0xFB, 0xFD));
    p.drawPolygon(QPolygonF{QPointF(7, 3), QPointF(20, 3), QPointF(26, 9), QPointF(26, 29), QPointF(7, 29)});
}

void options(QPainter &p)
{
    sheet(p);
    p.setPen(QPen(QColor(0x2F, 0x9E, 0x44), 2));
    // Three rows, each a tick and a line; the pen goes back to the tick's green at the end of each
    // pass so the next row starts right.
    for (int y : {12, 18, 24}) {
        p.drawPolyline(QPolygonF{QPointF(10, y), QPointF(12, y + 2), QPointF(15, y - 2)});
        p.setPen(QPen(QColor(0x55, 0x5F, 0x6D), 1.5));
        p.drawLine(QPointF(17, y), QPointF(23, y));
        p.setPen(QPen(QColor(0x2F, 0x9E, 0x44), 2));
    }
}

void gear(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    QPainterPath path;
    // Eight teeth, one every 45 degrees, each a narrow rectangle from 1.25 to 0.65 radius out,
    // rotated about the centre; with radius 7 a tooth is about 3 wide and reaches 8.75 out.
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.rotate(i * 45);
        path.addPolygon(t.map(QPolygonF(QRectF(-radius * 0.22, -radius * 1.25, radius * 0.44, radius * 0.6))));
    }
    path.addEllipse(centre, radius, radius);
    // Winding fill and simplified() merge the teeth and disc into one outline, so overlaps are
    // filled once with no seams.
    path.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius * 0.4, radius * 0.4);
}

void build(QPainter &p)
{
    sheet(p);
    // With centre (20,21) and radius 7 the teeth reach x 28.75, past the page's right edge at 26.
    gear(p, QPointF(20, 21), 7, QColor(0x3A, 0x6E, 0xC8));
}

void run(QPainter &p)
{
    p.setPen(QPen(QColor(0x1E, 0x7A, 0x34), 1.5));
    p.setBrush(QColor(0x34, 0xB3, 0x55));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF{QPointF(13, 9), QPointF(23, 16), QPointF(13, 23)});
}

void install(QPainter &p)
{
    p.setPen(QPen(QColor(0x7A, 0x4E, 0x1E), 1.5));
    p.setBrush(QColor(0xC8, 0x8A, 0x48));
    p.drawPolygon(QPolygonF{QPointF(4, 13), QPointF(16, 18), QPointF(16, 30), QPointF(4, 25)});
    p.setBrush(QColor(0xB0, 0x74, 0x36));
    p.drawPolygon(QPolygonF{QPointF(16, 18), QPointF(28, 13), QPointF(28, 25), QPointF(16, 30)});
    p.setBrush(QColor(0xE0, 0xA8, 0x6A));
    p.drawPolygon(QPolygonF{QPointF(4, 13), QPointF(16, 8), QPointF(28, 13), QPointF(16, 18)});
    p.setPen(QPen(QColor(0x2E, 0x6B, 0xC6), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(16, 1), QPointF(16, 11));
    p.drawPolyline(QPolygonF{QPointF(12, 7), QPointF(16, 11), QPointF(20, 7)});
}

void settings(QPainter &p)
{
    const qreal rows[] = {8, 16, 24};
    // The knob's x on each slider row: 20 at the top, 11 in the middle, 17 at the bottom.
    const qreal knobs[] = {20, 11, 17};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(0x6B, 0x75, 0x82), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, rows[i]), QPointF(27, rows[i]));
        p.setPen(QPen(QColor(0x2B, 0x33, 0x3D), 1.5));
        p.setBrush(QColor(0xF0, 0xA0, 0x30));
        p.drawEllipse(QPointF(knobs[i], rows[i]), 3.5, 3.5);
    }
}

void about(QPainter &p)
{
    p.setPen(QPen(QColor(0x1B, 0x4F, 0x9A), 1.5));
    p.setBrush(QColor(0x3A, 0x7F, 0xD9));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 10), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 14, 4, 11), 1.5, 1.5);
}

// A round badge at the bottom right: a plus, or a cross.
void badge(QPainter &p, const QColor &colour, bool plus)
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    // The badge spans 15 to 31, covering the lower right of what was drawn before, with a white
    // rim to set it off.
    p.drawEllipse(QRectF(15, 15, 16, 16));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    if (plus) {
        p.drawLine(QPointF(23, 19), QPointF(23, 27));
        p.drawLine(QPointF(19, 23), QPointF(27, 23));
    } else {
        p.drawLine(QPointF(19.5, 19.5), QPointF(26.5, 26.5));
        p.drawLine(QPointF(26.5, 19.5), QPointF(19.5, 26.5));
    }
}

const QColor kAdd(0x2F, 0x9E, 0x44);
const QColor kRemove(0xD0, 0x3A, 0x2F);

// Drawn on the 32-pixel grid; kept at 16 and 32 pixels for dense screens.
template <typename Draw>
QIcon smallIcon(Draw draw)
{
    QPixmap large(kSize, kSize);
    large.fill(Qt::transparent);
    QPainter p(&large);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter is ended before scaling, so the finished picture is what gets read.
    p.end();
    QIcon icon;
    icon.addPixmap(large.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(large);
    return icon;
}

} // namespace

QIcon ToolbarIcons::SmallIcon(SmallPicture picture)
{
    return smallIcon([picture](QPainter &p) {
        switch (picture) {
        case OpenGroup: folder(p); break;
        case NewGroup:
            folder(p);
            badge(p, kAdd, true);
            break;
        case AddProject:
            sheet(p);
            badge(p, kAdd, true);
            break;
        case SaveGroup: disk(p); break;
        case ClearGroups:
            // Two offset sheets: the first moved 3 left and 2 up, the second 2 right and 1 down
            // from the origin (−3+5, −2+3); the reset puts the badge at its usual place.
            p.translate(-3, -2);
            sheet(p);
            p.translate(5, 3);
            sheet(p);
            p.resetTransform();
            badge(p, kRemove, false);
            break;
        case DeleteGroup:
            folder(p);
            badge(p, kRemove, false);
            break;
        }
    });
}

QIcon ToolbarIcons::Icon(Picture picture)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case Open: folder(p); break;
    case Save: disk(p); break;
    case BuildOptions: options(p); break;
    case Build: build(p); break;
    case BuildRun: run(p); break;
    case Install: install(p); break;
    case Settings: settings(p); break;
    case About: about(p); break;
    }
    p.end();
    // Only the 32-pixel pixmap is stored; QIcon scales it down for smaller sizes.
    return QIcon(pixmap);
}
