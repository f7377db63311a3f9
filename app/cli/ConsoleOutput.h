#pragma once

#include "app/core/LogColours.h"
#include "app/core/LogEntry.h"

#include <QString>

#include <cstdio>

// The command line's two streams: the compiler's lines and the results on
// standard output, messages and progress on standard error. Compiler lines are
// coloured as the log colours them (errors, warnings, fatal errors, the
// completion line; hints in a colour of their own) when colour is on.
class ConsoleOutput
{
public:
    // Document: where a document written to "-" goes (standard output, when
    // the lines go to standard error to keep it clean).
    ConsoleOutput(std::FILE *out, std::FILE *err, std::FILE *document, bool colour, bool quiet);

    // Colour on a terminal only, and never when NO_COLOR is set (to anything
    // but an empty value) or the user asked for none.
    static bool ColourWanted(std::FILE *stream, bool noColourOption);

    void SetColours(const LogColours &Colours) { m_colours = Colours; }
    bool Quiet() const { return m_quiet; }

    // A compiler line (nothing when quiet).
    void CompilerLine(const LogEntry &Entry);
    // A result line on standard output; shown also when quiet.
    void Result(const QString &Text);
    // A message on standard error; Always shows it also when quiet.
    void Message(const QString &Text, bool Always = true);
    // Raw bytes on standard output (a document written to "-").
    void Raw(const QByteArray &Bytes);

    // The escape sequence that colours a line of this kind; empty for plain lines.
    static QByteArray ColourSequence(const LogEntry &Entry, const LogColours &Colours);

private:
    static void Write(std::FILE *stream, const QString &Text);

    std::FILE *m_out;
    std::FILE *m_err;
    std::FILE *m_document;
    bool m_colour;
    bool m_quiet;
    LogColours m_colours;
};
