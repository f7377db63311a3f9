#include "app/core/LogLineClassifier.h"

#include "platform/DelphiText.h"

const std::array<LogLineClassifier::Marker, 4> &LogLineClassifier::Markers()
{
    static const std::array<Marker, 4> markers{{
        {"Warning:", LogLineKind::Warning},
        {"Error:", LogLineKind::Error},
        {"Fatal:", LogLineKind::Fatal},
        {"seconds,", LogLineKind::Complete},
    }};
    return markers;
}

// One pass over the text: every marker ends in ':' or ',', so only the text
// before those characters is compared. The table's order decides among the
// markers found, not their place in the text.
std::optional<LogLineKind> LogLineClassifier::MarkerKind(QStringView Text)
{
    std::array<bool, 4> found{};
    for (qsizetype at = 0; at < Text.size(); ++at) {
        const QChar c = Text.at(at);
        if (c != u':' && c != u',')
            continue;
        for (size_t m = 0; m < Markers().size(); ++m) {
            const QLatin1String marker(Markers()[m].Text);
            const qsizetype word = marker.size() - 1;
            if (marker.back() == c && at >= word && Text.mid(at - word, word) == marker.left(word))
                found[m] = true;
        }
    }
    for (size_t m = 0; m < found.size(); ++m) {
        if (found[m])
            return Markers()[m].Kind;
    }
    return std::nullopt;
}

void LogLineClassifier::StartRun()
{
    m_kind = LogLineKind::Default;
    m_complete = false;
}

std::optional<LogLineClassifier::Line> LogLineClassifier::Classify(const QString &Text)
{
    if (Text.isEmpty())
        return std::nullopt;
    const std::optional<LogLineKind> marked = MarkerKind(Text);
    if (marked)
        m_kind = *marked;
    const bool completes = marked == LogLineKind::Complete;
    if (completes)
        m_complete = true;
    return Line{DelphiText::trimControls(Text), m_kind, completes};
}
