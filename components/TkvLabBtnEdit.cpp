/*
 * A labelled edit with a child tool button placed at its right end, or at its left end right to
 * left. An event filter takes the button's presses and turns them into focus on the edit plus
 * OnRightButtonClick. UpdateButtonBounds places the button, remembers its width while it is
 * hidden, and then sets the edit's text margins. It runs on resize, layout-direction and font
 * changes, and when Ctl3D changes.
 */
#include "components/TkvLabBtnEdit.h"

#include "components/TkvRightButton.h"

#include <QMouseEvent>
#include <QToolButton>

TkvLabBtnEdit::TkvLabBtnEdit(QWidget *parent) : TkvLabeledEdit(parent), FRButton(new QToolButton(this))
{
    FRButton->setObjectName(QStringLiteral("RightButton"));
    FRButton->setFocusPolicy(Qt::NoFocus);
    FRButton->setAutoRaise(true);
    FRButton->setCursor(Qt::ArrowCursor);
    FRButton->resize(ButtonWidth, 10);
    FRButton->installEventFilter(this);
    FRightButton = std::make_unique<TkvRightButton>(FRButton, this);
    resize(121, height());
    UpdateButtonBounds();
}

TkvLabBtnEdit::~TkvLabBtnEdit() = default;

void TkvLabBtnEdit::SetCtl3D(bool value)
{
    FCtl3D = value;
    UpdateButtonBounds();
}

void TkvLabBtnEdit::UpdateButtonBounds()
{
    int w = 0;
    if (!FRButton->isHidden()) {
        // A visible button is brought back to LWidth, the width it had before it was hidden.
        if (FRButton->width() != LWidth)
            FRButton->resize(LWidth, FRButton->height());
        w = FRButton->width();
    } else if (FRButton->width() > 0) {
        // Only a real width is remembered: placing the hidden button sets it
        // to 0, and a second pass while hidden must not forget the old width.
        LWidth = FRButton->width();
    }
    QPoint at;
    if (layoutDirection() == Qt::RightToLeft)
        at = QPoint(0, 0);
    else if (FCtl3D)
        at = QPoint(width() - w - 4, 0);
    else
        at = QPoint(width() - w - 1, 1);
    // A hidden button is given width 0 here, which is why LWidth must not be taken from it.
    FRButton->setGeometry(at.x(), at.y(), w, height() - 3);
    UpdateEditMargins();
    update();
}

void TkvLabBtnEdit::UpdateEditMargins()
{
    // The margin is 17 + 2 = 19 pixels with the button shown and 2 pixels with it hidden.
    const int margin = (FRButton->isHidden() ? 0 : FRButton->width()) + 2;
    if (layoutDirection() == Qt::RightToLeft)
        setTextMargins(margin, 0, 0, 0);
    else
        setTextMargins(0, 0, margin, 0);
}

void TkvLabBtnEdit::resizeEvent(QResizeEvent *event)
{
    TkvLabeledEdit::resizeEvent(event);
    UpdateButtonBounds();
}

void TkvLabBtnEdit::changeEvent(QEvent *event)
{
    TkvLabeledEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        UpdateButtonBounds();
}

bool TkvLabBtnEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the button counts as a press as well.
    if (watched == FRButton && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        return RightButtonMouseDown(static_cast<QMouseEvent *>(event)->button());
    return TkvLabeledEdit::eventFilter(watched, event);
}

// The press is handled here and then swallowed, so the button neither takes
// the focus nor stays pressed.
bool TkvLabBtnEdit::RightButtonMouseDown(Qt::MouseButton button)
{
    // Returning true even here still swallows the press, so a disabled or non-tab edit never lets
    // the button react.
    if (!TabStop() || !isEnabled() || !isVisible())
        return true;
    setFocus(Qt::MouseFocusReason);
    if (button == Qt::LeftButton && FOnRightClick)
        FOnRightClick(this);
    return true;
}
