/*
 * Answers message boxes without a user. Questions are answered from --yes and counted when
 * declined. Other boxes are printed with a type mark and given OK or Cancel. Each box is also
 * passed to the optional listener, and input and colour requests are cancelled.
 */
#include "app/cli/ConsolePrompter.h"

#include "app/cli/ConsoleOutput.h"

ConsolePrompter::ConsolePrompter(ConsoleOutput &Output, bool AnswerYes) : m_output(Output), m_answerYes(AnswerYes) {}

QString ConsolePrompter::Mark(TMsgDlgType Type)
{
    switch (Type) {
    case mtError: return QStringLiteral("error: ");
    case mtWarning: return QStringLiteral("warning: ");
    case mtConfirmation: return QStringLiteral("question: ");
    case mtInformation:
    case mtCustom: break;
    }
    return QString();
}

int ConsolePrompter::MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    // Any box that offers Yes or No is treated as a question, even when it also has OK.
    if (Buttons & (mbYes | mbNo))
        return Answer(Msg) ? mrYes : mrNo;
    if (m_listener)
        m_listener(Msg, DlgType);
    // Only errors and warnings are shown when quiet; information and custom boxes are hidden.
    m_output.Message(Mark(DlgType) + Msg, DlgType == mtError || DlgType == mtWarning);
    // The answer is OK when the box offers OK, otherwise Cancel.
    return (Buttons & mbOK) ? mrOk : mrCancel;
}

bool ConsolePrompter::Question(const QString &, const QString &Text)
{
    return Answer(Text);
}

bool ConsolePrompter::Answer(const QString &Text)
{
    if (m_listener)
        m_listener(Text, mtConfirmation);
    m_output.Message(Mark(mtConfirmation) + Text);
    m_output.Message(m_answerYes ? QStringLiteral("  -> Yes (--yes)") : QStringLiteral("  -> No (give --yes to answer Yes)"));
    // Each No adds one to the count that callers compare before and after a change.
    if (!m_answerYes)
        ++m_declined;
    return m_answerYes;
}

bool ConsolePrompter::InputQuery(const QString &, const QString &, QString &)
{
    return false;
}

std::optional<int> ConsolePrompter::ChooseColor(int)
{
    return std::nullopt;
}
