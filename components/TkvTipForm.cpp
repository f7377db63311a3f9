/*
 * Drags and paints the tip window. A press records the mouse and window positions. The first move
 * past the drag distance starts a drag, which the window manager carries out when it accepts;
 * otherwise the window follows the mouse. Release reports whether a drag took place. The window's
 * own left-button events feed the same steps that a child calls directly.
 */
#include "components/TkvTipForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TkvTipForm::TkvTipForm(Painter painter) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_painter(std::move(painter))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TkvTipForm::DragPress(QPoint global)
{
    m_pressed = true;
    m_dragging = false;
    m_systemMove = false;
    m_pressGlobal = global;
    m_pressWindowPos = pos();
}

bool TkvTipForm::DragMove(QPoint global)
{
    if (!m_pressed)
        return false;
    if (!m_dragging) {
        // Below the threshold the press stays a click: with a distance of 10, a move of 4 right
        // and 5 down sums to 9 and does not start a drag.
        if ((global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        // The window manager moves the window where it can; elsewhere we follow the mouse.
        m_systemMove = windowHandle() && windowHandle()->startSystemMove();
    }
    if (!m_systemMove)
        move(m_pressWindowPos + (global - m_pressGlobal));
    return true;
}

bool TkvTipForm::DragRelease()
{
    // Read before the reset so the caller can tell the end of a drag from a click.
    const bool wasDragging = m_dragging;
    m_pressed = m_dragging = m_systemMove = false;
    return wasDragging;
}

void TkvTipForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_painter)
        m_painter(painter);
}

void TkvTipForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        DragPress(event->globalPosition().toPoint());
}

void TkvTipForm::mouseMoveEvent(QMouseEvent *event)
{
    DragMove(event->globalPosition().toPoint());
}

void TkvTipForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        DragRelease();
}
