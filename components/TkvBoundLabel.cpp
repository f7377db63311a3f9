/*
 * Creates the edit's caption label from the edit's object name and asks the edit to reposition it
 * after every resize.
 */
#include "components/TkvBoundLabel.h"

#include "components/TkvLabeledEdit.h"

TkvBoundLabel::TkvBoundLabel(TkvLabeledEdit *owner) : TkvCustomLabel(nullptr), m_owner(owner)
{
    setObjectName(QStringLiteral("kvLabel"));
    SetCaption(owner->objectName());
    resize(sizeHint().width(), 18);
    SetAutoSize(true);
}

void TkvBoundLabel::resizeEvent(QResizeEvent *event)
{
    TkvCustomLabel::resizeEvent(event);
    m_owner->UpdateLabelPosition();
}
