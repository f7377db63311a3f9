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

std::optional<LogLineKind> LogLineClassifier::MarkerKind(QStringView Text)
{
    for (const Marker &marker : Markers()) {
        if (Text.contains(QLatin1String(marker.Text), Qt::CaseSensitive))
            return marker.Kind;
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
