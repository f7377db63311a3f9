#pragma once

#include "components/TkvLabeledEdit.h"

#include <functional>
#include <memory>

class QToolButton;
class TkvRightButton;
class TkvLabBtnEdit;

using TOnRightButtonClick = std::function<void(TkvLabBtnEdit *Sender)>;

// A labelled edit with a small glyph button inside its right end. Pressing the
// button with the left mouse button (on the press, not the release) moves the
// focus to the edit and raises OnRightButtonClick; the caret stays in the edit
// and typed text never runs under the button. The event needs an edit that
// takes the focus by Tab (TabStop); other mouse buttons raise nothing.
class TkvLabBtnEdit : public TkvLabeledEdit
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 17;

    explicit TkvLabBtnEdit(QWidget *parent = nullptr);
    ~TkvLabBtnEdit() override;

    TkvRightButton &RightButton() { return *FRightButton; }
    QToolButton *Button() const { return FRButton; }
    const TOnRightButtonClick &OnRightButtonClick() const { return FOnRightClick; }
    void SetOnRightButtonClick(TOnRightButtonClick handler) { FOnRightClick = std::move(handler); }

    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
    // The sunken 3D look; without it the button sits one pixel further right and down.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);

    virtual void UpdateButtonBounds();
    virtual void UpdateEditMargins();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool RightButtonMouseDown(Qt::MouseButton button);

    QToolButton *FRButton;
    std::unique_ptr<TkvRightButton> FRightButton;
    TOnRightButtonClick FOnRightClick;
    int LWidth = ButtonWidth;
    bool FCtl3D = true;
};
