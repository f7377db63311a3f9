/*
 * Writes the command line's text to its streams and flushes after each write, so output is never
 * held in a buffer. Result and Message go through Write, which normalises line endings.
 * CompilerLine adds optional terminal colour. Raw sends a document unchanged to the document
 * stream.
 */
#include "app/cli/ConsoleOutput.h"

#include <QtGlobal>

#include <unistd.h>

ConsoleOutput::ConsoleOutput(std::FILE *out, std::FILE *err, std::FILE *document, bool colour, bool quiet)
    : m_out(out), m_err(err), m_document(document), m_colour(colour), m_quiet(quiet)
{
}

bool ConsoleOutput::ColourWanted(std::FILE *stream, bool noColourOption)
{
    // Any non-empty NO_COLOR value disables colour, as does --no-colour, even on a terminal.
    if (noColourOption || !qEnvironmentVariableIsEmpty("NO_COLOR"))
        return false;
    return ::isatty(::fileno(stream)) == 1;
}

QByteArray ConsoleOutput::ColourSequence(const LogEntry &Entry, const LogColours &Colours)
{
    // Hints are always cyan, whatever their kind, ahead of the colour settings.
    if (Entry.Problem && Entry.Problem->ProblemKind == BuildProblem::Kind::Hint)
        return QByteArrayLiteral("\x1b[36m");
    if (Entry.Kind == LogLineKind::Default)
        return QByteArray();
    const std::uint32_t rgb = Colours.Rgb(Entry.Kind);
    // A 24-bit foreground colour made from the RGB bytes; 0xFF8000 gives "\x1b[38;2;255;128;0m".
    return QByteArrayLiteral("\x1b[38;2;") + QByteArray::number((rgb >> 16) & 0xFF) + ';'
        + QByteArray::number((rgb >> 8) & 0xFF) + ';' + QByteArray::number(rgb & 0xFF) + 'm';
}

void ConsoleOutput::CompilerLine(const LogEntry &Entry)
{
    if (m_quiet)
        return;
    const QByteArray colour = m_colour ? ColourSequence(Entry, m_colours) : QByteArray();
    QByteArray line = Entry.Text.toUtf8();
    if (!colour.isEmpty())
        line = colour + line + QByteArrayLiteral("\x1b[0m");
    line += '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
    std::fflush(m_out);
}

void ConsoleOutput::Result(const QString &Text)
{
    Write(m_out, Text);
}

void ConsoleOutput::Message(const QString &Text, bool Always)
{
    if (Always || !m_quiet)
        Write(m_err, Text);
}

void ConsoleOutput::Raw(const QByteArray &Bytes)
{
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), m_document);
    std::fflush(m_document);
}

void ConsoleOutput::Write(std::FILE *stream, const QString &Text)
{
    // The windows' texts break lines with CR LF; a terminal wants LF.
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // All trailing newlines are removed and exactly one is added back, so "done\r\n\r\n" is
    // printed as "done\n".
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
