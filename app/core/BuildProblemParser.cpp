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
        const QLatin1String marker(entry.Word);
        if (word.size() == marker.size() && word.compare(marker, Qt::CaseInsensitive) == 0)
            return entry.ProblemKind;
    }
    return std::nullopt;
}

// Every word must be a marker word.
std::optional<Kind> markerKind(QStringView marker)
{
    std::optional<Kind> kind;
    for (qsizetype at = 0; at < marker.size();) {
        qsizetype end = marker.indexOf(u' ', at);
        if (end < 0)
            end = marker.size();
        if (end > at) {
            const std::optional<Kind> k = wordKind(marker.mid(at, end - at));
            if (!k)
                return std::nullopt;
            kind = kind ? std::max(*kind, *k) : *k;
        }
        at = end + 1;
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

// "[DCC Error] Unit1.pas(25): ..." (also "[dcc32 Warning]", place optional).
const QRegularExpression &ideForm()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[(?:DCC|dcc\w*)\s+(?<marker>[^\]]+?)\s*\]\s*(?:(?<file>\S.*?)\((?<line>\d+)(?:,\d+)?\):\s*)?(?<rest>.*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The message after the marker: a message number ("E2003", a word of its
// own) and the text, or the text alone.
void takeMessage(QStringView rest, BuildProblemParser::Parts &parts)
{
    rest = rest.trimmed();
    const bool numbered = rest.size() >= 5 && QStringView(u"HWEF").contains(rest.front())
                          && std::all_of(rest.begin() + 1, rest.begin() + 5, [](QChar c) { return c.isDigit(); })
                          && (rest.size() == 5 || !isWordChar(rest.at(5)));
    if (numbered) {
        parts.Code = rest.left(5);
        parts.Message = rest.mid(5).trimmed();
    } else {
        parts.Message = rest;
    }
}

// The kind: the message number's letter, else the marker's words.
BuildProblemParser::Parts withKind(BuildProblemParser::Parts parts, Kind marked)
{
    parts.Kind = codeKind(parts.Code).value_or(marked);
    return parts;
}

qsizetype skipLetters(QStringView line, qsizetype at)
{
    while (at < line.size() && line.at(at).isLetter())
        ++at;
    return at;
}

// A marker of one or two words right at `at`, its colon, and the message.
std::optional<BuildProblemParser::Parts> markedMessage(QStringView line, qsizetype at)
{
    qsizetype end = skipLetters(line, at);
    if (end == at)
        return std::nullopt;
    if (end + 1 < line.size() && line.at(end) == u' ' && line.at(end + 1).isLetter())
        end = skipLetters(line, end + 1);
    if (end >= line.size() || line.at(end) != u':')
        return std::nullopt;
    const std::optional<Kind> marked = markerKind(line.mid(at, end - at));
    if (!marked)
        return std::nullopt;
    BuildProblemParser::Parts parts;
    takeMessage(line.mid(end + 1), parts);
    return withKind(parts, *marked);
}

// "Unit1.pas(25) Error: ..." or, without a place, "Fatal: ...". A place is a
// file name, its line (and column) in parentheses and a blank; the first
// place that a marker follows counts, so a file name may hold parentheses.
std::optional<BuildProblemParser::Parts> consoleForm(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    for (qsizetype open = line.indexOf(u'(', start + 1); open > 0; open = line.indexOf(u'(', open + 1)) {
        qsizetype at = open + 1;
        const qsizetype digits = at;
        while (at < line.size() && line.at(at).isDigit())
            ++at;
        if (at == digits)
            continue;
        const QStringView number = line.mid(digits, at - digits);
        if (at < line.size() && line.at(at) == u',') {
            const qsizetype column = ++at;
            while (at < line.size() && line.at(at).isDigit())
                ++at;
            if (at == column)
                continue;
        }
        if (at >= line.size() || line.at(at) != u')')
            continue;
        const qsizetype blanks = ++at;
        while (at < line.size() && line.at(at).isSpace())
            ++at;
        if (at == blanks)
            continue;
        if (std::optional<BuildProblemParser::Parts> parts = markedMessage(line, at)) {
            parts->File = line.mid(start, open - start);
            parts->Line = number.toInt();
            return parts;
        }
    }
    return markedMessage(line, start);
}

} // namespace

std::optional<BuildProblemParser::Parts> BuildProblemParser::ParseParts(QStringView Line)
{
    // Every form has a colon after its marker or a bracket; most log lines have neither.
    if (!Line.contains(QLatin1Char(':')) && !Line.contains(QLatin1Char(']')))
        return std::nullopt;
    // Only the IDE's form starts with a bracket; the others are read by hand,
    // which a flood of hundreds of thousands of lines needs.
    qsizetype first = 0;
    while (first < Line.size() && Line.at(first).isSpace())
        ++first;
    if (first == Line.size() || Line.at(first) != u'[')
        return consoleForm(Line);
    const QRegularExpressionMatch match = ideForm().match(Line);
    if (!match.hasMatch())
        return consoleForm(Line);
    const std::optional<Kind> marked = markerKind(match.capturedView(u"marker"));
    if (!marked)
        return std::nullopt;
    Parts parts;
    parts.File = match.capturedView(u"file");
    parts.Line = match.capturedView(u"line").toInt();
    takeMessage(match.capturedView(u"rest"), parts);
    return withKind(parts, *marked);
}

std::optional<BuildProblem> BuildProblemParser::Parse(QStringView Line)
{
    const std::optional<Parts> parts = ParseParts(Line);
    if (!parts)
        return std::nullopt;
    return BuildProblem{parts->Kind, parts->File.toString(), parts->Line, parts->Code.toString(),
                        parts->Message.toString()};
}
