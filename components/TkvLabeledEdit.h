#pragma once

#include "components/TkvBoundLabel.h"
#include "components/TkvCustomEdit.h"

#include <QPointer>


enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

// An edit with a caption label on one of its sides. The label is a sibling of
// the edit (same parent), follows the edit's place, visibility, enabled state
// and reading direction, and keeps its own size.
class TkvLabeledEdit : public TkvCustomEdit
{
    Q_OBJECT

public:
    explicit TkvLabeledEdit(QWidget *parent = nullptr);
    ~TkvLabeledEdit() override;

    // Null once the label was destroyed.
    TkvBoundLabel *EditLabel() const { return FLabeled; }
    TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int spacing);

    // Places the label by the position and spacing.
    void UpdateLabelPosition();

protected:
    void SetupInternalLabel();
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<TkvBoundLabel> FLabeled;
    TLabelPosition FLabelPosition = lpLeft;
    int FLabelSpacing = 3;
};
