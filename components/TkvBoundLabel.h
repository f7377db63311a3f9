#pragma once

#include "components/TkvCustomLabel.h"

class TkvLabeledEdit;

// The caption label of a labelled edit: a sibling of the edit that the edit
// places beside itself whenever either of them moves or changes size.
class TkvBoundLabel : public TkvCustomLabel
{
    Q_OBJECT

public:
    explicit TkvBoundLabel(TkvLabeledEdit *owner);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TkvLabeledEdit *m_owner;
};
