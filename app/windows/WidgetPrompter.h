#pragma once

#include "app/core/Prompter.h"

// The modal boxes as Qt shows them: QMessageBox, QInputDialog, QColorDialog.
// Called from a build worker, the box is shown on the user-interface thread
// and the worker waits for the answer.
class WidgetPrompter : public Prompter
{
public:
    int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override;
    bool Question(const QString &Caption, const QString &Text) override;
    bool InputQuery(const QString &Caption, const QString &Prompt, QString &Value) override;
    std::optional<int> ChooseColor(int Colour) override;
};
