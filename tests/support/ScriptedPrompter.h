#pragma once

// A Prompter for tests: answers come from queues the test fills, and every box
// asked is kept in a transcript with its exact text and type. A box without a
// queued answer gets the default (OK for a box with OK, otherwise No/Cancel),
// so a test that forgets an answer fails on the transcript, not by hanging.

#include "app/core/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <ostream>

struct PromptRecord
{
    enum Kind { Message, Question, Input, Colour };
    Kind kind = Message;
    QString text;              // message, question text or input prompt
    TMsgDlgType type = mtCustom; // message boxes only
    TMsgDlgButtons buttons = 0;  // message boxes only
    QString caption;           // question and input boxes

    bool operator==(const PromptRecord &) const = default;

    static PromptRecord message(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons = mbOKOnly)
    {
        return PromptRecord{Message, text, type, buttons, QString()};
    }
    static PromptRecord question(const QString &caption, const QString &text)
    {
        return PromptRecord{Question, text, mtCustom, 0, caption};
    }
};

inline void PrintTo(const PromptRecord &r, std::ostream *os)
{
    static const char *kinds[] = {"Message", "Question", "Input", "Colour"};
    *os << kinds[r.kind] << "(\"" << r.text.toStdString() << "\", type " << r.type << ", buttons " << r.buttons
        << ", caption \"" << r.caption.toStdString() << "\")";
}

class ScriptedPrompter : public Prompter
{
public:
    int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override
    {
        m_transcript << PromptRecord::message(Msg, DlgType, Buttons);
        if (!m_results.empty()) {
            const int result = m_results.front();
            m_results.pop_front();
            return result;
        }
        return (Buttons & mbOK) ? mrOk : (Buttons & mbNo) ? mrNo : mrCancel;
    }

    bool Question(const QString &Caption, const QString &Text) override
    {
        m_transcript << PromptRecord::question(Caption, Text);
        return pop(m_questions, false);
    }

    bool InputQuery(const QString &Caption, const QString &Prompt, QString &Value) override
    {
        m_transcript << PromptRecord{PromptRecord::Input, Prompt, mtCustom, 0, Caption};
        if (m_inputs.empty())
            return false;
        const bool confirmed = m_inputs.front().has_value();
        if (confirmed)
            Value = *m_inputs.front();
        m_inputs.pop_front();
        return confirmed;
    }

    std::optional<int> ChooseColor(int Colour) override
    {
        m_transcript << PromptRecord{PromptRecord::Colour, QString::number(Colour), mtCustom, 0, QString()};
        return pop(m_colours, std::optional<int>());
    }

    // Answers, used in order.
    void queueResult(int modalResult) { m_results.push_back(modalResult); }
    void queueQuestion(bool yes) { m_questions.push_back(yes); }
    void queueInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void queueColour(std::optional<int> colour) { m_colours.push_back(colour); }

    const QList<PromptRecord> &transcript() const { return m_transcript; }
    void clearTranscript() { m_transcript.clear(); }

private:
    template <typename T>
    static T pop(std::deque<T> &queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }

    std::deque<int> m_results;
    std::deque<bool> m_questions;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<int>> m_colours;
    QList<PromptRecord> m_transcript;
};
