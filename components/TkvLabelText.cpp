/*
 * A transparent widget that draws its lines as one text, each line ending in a line break, with Qt
 * text flags. DoDrawText both measures and paints, so sizing and drawing always use the same flags
 * from drawFlags. With AutoSize, AdjustBounds resizes the widget to the measured text minus one
 * line. paintEvent shifts the text down for the middle and bottom layouts.
 */
#include "components/TkvLabelText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

TkvLabelText::TkvLabelText(QWidget *parent) : QWidget(parent), FAbout(QStringLiteral("关于."))
{
    // No background is filled: the parent shows through wherever no text is drawn.
    resize(65, 65);
}

void TkvLabelText::SetLines(const QStringList &value)
{
    FLines = value;
    AdjustBounds();
    update();
}

void TkvLabelText::SetAlignment(Qt::Alignment value)
{
    // Only the horizontal bits are kept; vertical placement comes from Layout.
    value &= Qt::AlignHorizontal_Mask;
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TkvLabelText::SetLayout(TTextLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    update();
}

void TkvLabelText::SetWordWrap(bool value)
{
    if (value == FWordWrap)
        return;
    FWordWrap = value;
    AdjustBounds();
    update();
}

void TkvLabelText::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    // Turning AutoSize off keeps the current size, and no repaint is requested.
    AdjustBounds();
}

QColor TkvLabelText::FontColor() const
{
    return m_fontColor.isValid() ? m_fontColor : palette().color(QPalette::WindowText);
}

void TkvLabelText::SetFontColor(const QColor &value)
{
    m_fontColor = value;
    update();
}

// Every line ends in a line break, so the measured height holds one empty line
// more than the text; lineHeight() takes it off again.
QString TkvLabelText::text() const
{
    QString all;
    for (const QString &line : FLines)
        all += line + QLatin1Char('\n');
    return all;
}

int TkvLabelText::drawFlags() const
{
    // Text is always drawn from the top; paintEvent supplies vertical placement by moving the
    // rectangle.
    int flags = Qt::TextExpandTabs | Qt::AlignTop | int(QStyle::visualAlignment(layoutDirection(), FAlignment));
    if (FWordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

int TkvLabelText::lineHeight() const
{
    return QFontMetrics(font()).height();
}

QRect TkvLabelText::DoDrawText(QPainter *painter, const QRect &rect, int flags, bool measure) const
{
    if (measure)
        return QFontMetrics(font()).boundingRect(rect, flags, text());
    painter->setFont(font());
    if (isEnabled()) {
        painter->setPen(FontColor());
        painter->drawText(rect, flags, text());
    } else {
        painter->setPen(palette().color(QPalette::Light));
        painter->drawText(rect.translated(1, 1), flags, text());
        painter->setPen(palette().color(QPalette::Dark));
        painter->drawText(rect, flags, text());
    }
    return rect;
}

void TkvLabelText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int flags = drawFlags();
    QRect area = rect();
    if (FLayout != tlTop) {
        // With a 16-pixel font and two lines, three lines are measured: bottom 47 gives used = 48
        // - 16 = 32. At a height of 65, room is 33, so the centre layout moves the text down 16
        // pixels.
        const int used = DoDrawText(nullptr, area, flags, true).bottom() + 1 - lineHeight();
        const int room = height() - used;
        area.translate(0, FLayout == tlCenter ? room / 2 : room);
    }
    DoDrawText(&painter, area, flags, false);
}

void TkvLabelText::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        // The widget is resized here because a new font changes both the line height and the
        // measured width.
        AdjustBounds();
        update();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TkvLabelText::AdjustBounds()
{
    if (!FAutoSize)
        return;
    // The current rectangle is measured, so with WordWrap on, the current width decides where
    // lines break.
    const QRect measured = DoDrawText(nullptr, rect(), drawFlags(), true);
    // Clamped to 0, so a measurement shorter than one line cannot give a negative height.
    const QSize size(measured.width(), qMax(0, measured.height() - lineHeight()));
    QRect bounds(geometry().topLeft(), size);
    // Right-aligned text keeps the right edge fixed, so the widget grows or shrinks to the left.
    if (QStyle::visualAlignment(layoutDirection(), FAlignment) & Qt::AlignRight)
        bounds.moveRight(geometry().right());
    setGeometry(bounds);
}
