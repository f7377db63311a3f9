#include "app/core/BuildProblemParser.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using Kind = BuildProblem::Kind;

struct MarkerWord
{
    const char *Word;
    Kind ProblemKind;
};

// The words of the markers in every language the compilers speak. A marker
// of two words ("Fatal Error", "Schwerwiegender Fehler", "Erreur fatale") is
// of its most severe word's kind.
constexpr MarkerWord kMarkerWords[] = {
    {"Hint", Kind::Hint},         {"Hinweis", Kind::Hint},          {"Conseil", Kind::Hint},
    {"Warning", Kind::Warning},   {"Warnung", Kind::Warning},       {"Avertissement", Kind::Warning},
    {"Error", Kind::Error},       {"Fehler", Kind::Error},          {"Erreur", Kind::Error},
    {"Fatal", Kind::Fatal},       {"Schwerwiegend", Kind::Fatal},   {"Schwerwiegender", Kind::Fatal},
    {"Fataler", Kind::Fatal},     {"Fatale", Kind::Fatal},
};

std::optional<Kind> wordKind(QStringView word)
{
    for (const MarkerWord &entry : kMarkerWords) {
        if (word.compare(QLatin1String(entry.Word), Qt::CaseInsensitive) == 0)
            return entry.ProblemKind;
    }
    return std::nullopt;
}

// Every word must be a marker word.
std::optional<Kind> markerKind(QStringView marker)
{
    std::optional<Kind> kind;
    for (QStringView word : marker.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const std::optional<Kind> k = wordKind(word);
        if (!k)
            return std::nullopt;
        kind = kind ? std::max(*kind, *k) : *k;
    }
    return kind;
}

std::optional<Kind> codeKind(QStringView code)
{
    switch (code.isEmpty() ? u'\0' : code.front().unicode()) {
    case u'H': return Kind::Hint;
    case u'W': return Kind::Warning;
    case u'E': return Kind::Error;
    case u'F': return Kind::Fatal;
    default: return std::nullopt;
    }
}

// "Unit1.pas(25) Error: ..." or, without a place, "Fatal: ...".
const QRegularExpression &consoleForm()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(?<file>\S.*?)\((?<line>\d+)(?:,\d+)?\)\s+)?(?<marker>\p{L}+(?: \p{L}+)?):\s*(?<rest>.*)$)"));
    return re;
}

// "[DCC Error] Unit1.pas(25): ..." (also "[dcc32 Warning]", place optional).
const QRegularExpression &ideForm()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[(?:DCC|dcc\w*)\s+(?<marker>[^\]]+?)\s*\]\s*(?:(?<file>\S.*?)\((?<line>\d+)(?:,\d+)?\):\s*)?(?<rest>.*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &numberedMessage()
{
    static const QRegularExpression re(QStringLiteral(R"(^(?<code>[HWEF]\d{4})\b\s*(?<message>.*)$)"));
    return re;
}

} // namespace

std::optional<BuildProblem> BuildProblemParser::Parse(QStringView Line)
{
    // Every form has a colon after its marker; most log lines have none.
    if (!Line.contains(QLatin1Char(':')) && !Line.contains(QLatin1Char(']')))
        return std::nullopt;
    QRegularExpressionMatch match = ideForm().match(Line);
    if (!match.hasMatch())
        match = consoleForm().match(Line);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<Kind> marked = markerKind(match.capturedView(u"marker"));
    if (!marked)
        return std::nullopt;

    BuildProblem problem;
    problem.File = match.captured(u"file");
    problem.Line = match.capturedView(u"line").toInt();
    const QStringView rest = match.capturedView(u"rest").trimmed();
    const QRegularExpressionMatch numbered = numberedMessage().match(rest);
    if (numbered.hasMatch()) {
        problem.Code = numbered.captured(u"code");
        problem.Message = numbered.captured(u"message").trimmed();
    } else {
        problem.Message = rest.toString();
    }
    problem.ProblemKind = codeKind(problem.Code).value_or(*marked);
    return problem;
}
