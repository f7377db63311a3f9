#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

// The tip popup's window: frameless, without a taskbar button, shown without
// taking the focus. Its owner paints it. A left-button press on the window (or
// on a child that hands its mouse events on) followed by a move beyond the drag
// distance moves the window; a press released without moving stays a click.
class TkvTipForm : public QWidget
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter &painter)>;

    explicit TkvTipForm(Painter painter);

    // Mouse events of a child that drags the window, in global coordinates.
    // MouseMove and MouseRelease return true while (or when ending) a drag, so
    // the child's own handling of the event is skipped.
    void DragPress(QPoint global);
    bool DragMove(QPoint global);
    bool DragRelease();
    bool Dragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Painter m_painter;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_systemMove = false;
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;
};
