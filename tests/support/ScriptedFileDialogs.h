/*
 * Every dialog call goes through next, which first records the kind and request and then pops the
 * oldest queued answer. When no answer is left it returns an empty list. The single-file dialogs
 * take value(0), which is an empty string for an empty list, so a cancel reads the same from each
 * kind.
 */
#pragma once

// FileDialogs for tests: each dialog takes the next queued answer (an empty
// answer is a cancel) and keeps the request it was asked with.

#include "app/core/FileDialogs.h"

#include <QList>
#include <QStringList>

#include <deque>

class ScriptedFileDialogs : public FileDialogs
{
public:
    enum Kind { Open, OpenMany, Save };
    struct Asked
    {
        Kind kind;
        FileDialogRequest request;
    };

    QString OpenFile(const FileDialogRequest &Request) override { return next(Open, Request).value(0); }
    QStringList OpenFiles(const FileDialogRequest &Request) override { return next(OpenMany, Request); }
    QString SaveFile(const FileDialogRequest &Request) override { return next(Save, Request).value(0); }

    void queueAnswer(const QStringList &paths) { m_answers.push_back(paths); }
    // An empty path queues an empty list rather than a list holding one empty string.
    void queueAnswer(const QString &path) { m_answers.push_back(path.isEmpty() ? QStringList() : QStringList{path}); }

    const QList<Asked> &asked() const { return m_asked; }

private:
    QStringList next(Kind kind, const FileDialogRequest &request)
    {
        m_asked << Asked{kind, request};
        if (m_answers.empty())
            return QStringList();
        QStringList answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<QStringList> m_answers;
    QList<Asked> m_asked;
};
