#pragma once

#include "app/core/LogLineKind.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The colour rule of the build log. A line takes the kind of the first marker
// of the table it contains (case-sensitive); a line with none keeps the kind
// of the line before it (Default at the start of a run). The completion
// marker also marks the run complete. An empty line is ignored; the text
// shown has its blanks and control characters at both ends removed.
class LogLineClassifier
{
public:
    struct Marker
    {
        const char *Text;
        LogLineKind Kind;
    };
    // "Warning:", "Error:", "Fatal:", "seconds," in the order they are tried.
    static const std::array<Marker, 4> &Markers();

    struct Line
    {
        QString Text;
        LogLineKind Kind = LogLineKind::Default; // the colour in force for this line
        bool Completes = false;                  // this line is the completion line
    };

    // The kind of the first marker the text contains.
    static std::optional<LogLineKind> MarkerKind(QStringView Text);

    // Before every compiler run: Default in force, run not complete.
    void StartRun();

    // Nothing for an empty line.
    std::optional<Line> Classify(const QString &Text);

    LogLineKind KindInForce() const { return m_kind; }
    // The completion line was seen since StartRun.
    bool RunComplete() const { return m_complete; }

private:
    LogLineKind m_kind = LogLineKind::Default;
    bool m_complete = false;
};
