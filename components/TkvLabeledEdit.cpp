/*
 * Keeps a caption label as a sibling of an edit under the same parent. UpdateLabelPosition places
 * it from the edit's geometry, side and spacing; move, resize and parent changes rerun it, and the
 * other event handlers copy enabled state, direction and visibility to the label.
 */
#include "components/TkvLabeledEdit.h"

#include "components/TkvBoundLabel.h"

#include <QEvent>

TkvLabeledEdit::TkvLabeledEdit(QWidget *parent) : TkvCustomEdit(parent)
{
    SetupInternalLabel();
}

TkvLabeledEdit::~TkvLabeledEdit()
{
    // FLabeled is a QPointer: it is null if the parent already destroyed the label, and deleting
    // null does nothing.
    delete FLabeled.data();
}

void TkvLabeledEdit::SetupInternalLabel()
{
    if (FLabeled)
        return;
    FLabeled = new TkvBoundLabel(this);
    FLabeled->setParent(parentWidget());
    UpdateLabelPosition();
}

void TkvLabeledEdit::SetLabelPosition(TLabelPosition position)
{
    FLabelPosition = position;
    UpdateLabelPosition();
}

void TkvLabeledEdit::SetLabelSpacing(int spacing)
{
    FLabelSpacing = spacing;
    UpdateLabelPosition();
}

void TkvLabeledEdit::UpdateLabelPosition()
{
    if (!FLabeled)
        return;
    // Example, lpLeft, edit at (100, 50) sized 120 × 24, label 40 × 16, spacing 3: x = 100 − 40 −
    // 3 = 57, y = 50 + (24 − 16) / 2 = 54.
    const QRect e = geometry();
    const int w = FLabeled->width();
    const int h = FLabeled->height();
    const int s = FLabelSpacing;
    QPoint at;
    switch (FLabelPosition) {
    case lpAbove:
        at = QPoint(e.left(), e.top() - h - s);
        break;
    case lpBelow:
        at = QPoint(e.left(), e.top() + e.height() + s);
        break;
    case lpLeft:
        at = QPoint(e.left() - w - s, e.top() + (e.height() - h) / 2);
        break;
    case lpRight:
        at = QPoint(e.left() + e.width() + s, e.top() + (e.height() - h) / 2);
        break;
    }
    FLabeled->move(at);
}

void TkvLabeledEdit::moveEvent(QMoveEvent *event)
{
    TkvCustomEdit::moveEvent(event);
    UpdateLabelPosition();
}

void TkvLabeledEdit::resizeEvent(QResizeEvent *event)
{
    TkvCustomEdit::resizeEvent(event);
    UpdateLabelPosition();
}

void TkvLabeledEdit::changeEvent(QEvent *event)
{
    TkvCustomEdit::changeEvent(event);
    if (!FLabeled)
        return;
    switch (event->type()) {
    case QEvent::ParentChange:
        FLabeled->setParent(parentWidget());
        // Reparenting hides a widget, so visibility is restored from the edit's own hidden flag.
        FLabeled->setVisible(!isHidden());
        UpdateLabelPosition();
        break;
    case QEvent::EnabledChange:
        FLabeled->setEnabled(isEnabled());
        break;
    case QEvent::LayoutDirectionChange:
        FLabeled->setLayoutDirection(layoutDirection());
        break;
    default:
        break;
    }
}

void TkvLabeledEdit::showEvent(QShowEvent *event)
{
    TkvCustomEdit::showEvent(event);
    if (FLabeled)
        FLabeled->show();
}

void TkvLabeledEdit::hideEvent(QHideEvent *event)
{
    TkvCustomEdit::hideEvent(event);
    // Only an explicit hide of the edit hides the label here; a hidden ancestor hides both anyway.
    if (FLabeled && isHidden())
        FLabeled->hide();
}
