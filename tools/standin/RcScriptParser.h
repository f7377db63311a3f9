#pragma once

#include "tools/standin/ResourceEntry.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Reads a resource script into resources. Understood: RCDATA and user-defined
// types from a file or from an inline block of strings and numbers, ICON and
// BITMAP from a file, and LANGUAGE. Preprocessor lines (#include, #define, ...)
// are skipped. Any other statement is a problem, and parsing stops at the first
// problem.
class RcScriptParser
{
public:
    struct Problem
    {
        int line;
        QString message;
    };
    // Loads a file named in the script, with the name as written; nullopt when it
    // cannot be read.
    using FileLoader = std::function<std::optional<QByteArray>(const QString &name)>;

    // Narrow strings of inline data are stored in `narrowCodePage`.
    RcScriptParser(FileLoader loader, int narrowCodePage, quint16 language = ResourceEntry::UsEnglish);

    // False when the script had a problem.
    bool parse(const QString &script);

    const QList<ResourceEntry> &entries() const { return m_entries; }
    const std::optional<Problem> &problem() const { return m_problem; }

private:
    class Tokens;

    bool statement(Tokens &tokens);
    bool resource(Tokens &tokens, const ResourceId &name, const ResourceId &type, int line);
    std::optional<QByteArray> inlineData(Tokens &tokens);
    std::optional<QByteArray> fileData(const QString &name, int line);
    bool addIcon(const ResourceId &name, const QByteArray &file, quint16 flags, int line);
    bool fail(int line, const QString &message);

    FileLoader m_loader;
    int m_codePage;
    quint16 m_language;
    quint16 m_nextIconId = 1;
    QList<ResourceEntry> m_entries;
    std::optional<Problem> m_problem;
};
