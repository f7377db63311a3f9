#pragma once

#include "app/core/Prompter.h"

#include <functional>

class ConsoleOutput;

// The message boxes of the command line: each box's text goes to standard
// error, marked by its type, and is answered without anyone at the keyboard.
// A box with OK is answered OK. A question (Yes and No) is answered Yes only
// when the user gave --yes, otherwise No, and the answer taken is printed
// after it, so a script never deletes or removes what it did not confirm.
// Input and colour boxes are cancelled.
class ConsolePrompter : public Prompter
{
public:
    // Every box shown, with its type (mtConfirmation for questions).
    using Listener = std::function<void(const QString &Text, TMsgDlgType Type)>;

    ConsolePrompter(ConsoleOutput &Output, bool AnswerYes);

    void SetListener(Listener listener) { m_listener = std::move(listener); }
    // The number of questions answered No so far.
    int Declined() const { return m_declined; }

    int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override;
    bool Question(const QString &Caption, const QString &Text) override;
    bool InputQuery(const QString &Caption, const QString &Prompt, QString &Value) override;
    std::optional<int> ChooseColor(int Colour) override;

    // The mark a box's text is printed with: "error: ", "warning: ", "question: " or nothing.
    static QString Mark(TMsgDlgType Type);

private:
    bool Answer(const QString &Text);

    ConsoleOutput &m_output;
    bool m_answerYes;
    int m_declined = 0;
    Listener m_listener;
};
