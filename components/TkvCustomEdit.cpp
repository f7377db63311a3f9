/*
 * Draws a flat line edit: the style's frame is turned off and paintEvent draws a one-pixel
 * BorderColor line on top.
 */
#include "components/TkvCustomEdit.h"

#include <QGuiApplication>
#include <QPainter>

TkvCustomEdit::TkvCustomEdit(QWidget *parent)
    : QLineEdit(parent), FAbout(QStringLiteral(u"关于.")), FBorderColor(QColor::fromRgb(DefaultBorderColor))
{
    setFrame(false);
}

void TkvCustomEdit::SetBorderColor(const QColor &color)
{
    if (color == FBorderColor)
        return;
    FBorderColor = color;
    update();
}

void TkvCustomEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Base));
    // A base-coloured rectangle just inside the border covers what the style drew near the edge,
    // and the -1 keeps the outer line inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    painter.setPen(FBorderColor);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TkvCustomEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The button check skips select-all when a left click brought the focus.
    if (FAutoSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}
