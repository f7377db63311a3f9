#include "ConsoleProcess.h"

#include "ChildProcess.h"
#include "CodePage.h"
#include "CodePageSettings.h"
#include "DelphiText.h"
#include "TextFileCodec.h"
#include "WindowsCommandLine.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

bool isWindowsImage(const QString &program)
{
    QFile file(program);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}


// The whole captured stream as a list, the way a text list loads a file:
// a byte-order mark selects the decoding, otherwise the tool's code page.
QStringList linesOf(const QByteArray &bytes, int codePage)
{
    int bomLength = 0;
    if (TextFileCodec::detectBom(bytes, &bomLength) != TextFileCodec::Bom::None)
        return ConsoleProcess::splitLines(TextFileCodec::decode(bytes));
    return ConsoleProcess::splitLines(CodePage::decode(bytes, codePage));
}

enum class ReadResult { Data, Empty, End };

// One read of at most `max` bytes from a non-blocking pipe.
ReadResult readChunk(int fd, QByteArray &into, int max)
{
    char buffer[65536];
    ssize_t n;
    do {
        n = ::read(fd, buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(max)));
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return ReadResult::Empty;
    if (n <= 0)
        return ReadResult::End;
    into.append(buffer, n);
    return ReadResult::Data;
}

// Reads until the pipe is empty for now (or a round's worth has come, so the
// other pipe gets its turn); false once the writer has closed it.
template <typename Consume>
bool drain(int fd, QByteArray &into, int readSize, Consume consume)
{
    constexpr int kReadsPerRound = 256;
    for (int i = 0; i < kReadsPerRound; ++i) {
        switch (readChunk(fd, into, readSize)) {
        case ReadResult::Data:
            consume();
            break;
        case ReadResult::Empty:
            return true;
        case ReadResult::End:
            return false;
        }
    }
    return true;
}

} // namespace

ConsoleProcess::ConsoleProcess(const QString &program, const QString &commandLine)
    : m_program(program), m_commandLine(commandLine), m_codePage(CodePageSettings::legacyAnsiCodePage())
{
}

QStringList ConsoleProcess::argumentsFor(const QString &program, const QString &commandLine)
{
    QStringList argv = WindowsCommandLine::split(commandLine);
    argv.prepend(program);
    if (isWindowsImage(program))
        argv.prepend(QStringLiteral("wine"));
    return argv;
}

QStringList ConsoleProcess::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}
void ConsoleProcess::appendListLines(const QString &text, bool terminated)
{
    // A list splits at CR too; the CR of a CR LF went with its line feed.
    qsizetype begin = 0;
    qsizetype cr;
    while ((cr = text.indexOf(QLatin1Char('\r'), begin)) >= 0) {
        m_outputLines.append(text.mid(begin, cr - begin));
        begin = cr + 1;
    }
    if (begin == 0)
        m_outputLines.append(text);
    else if (terminated || begin < text.size())
        m_outputLines.append(text.mid(begin));
}

void ConsoleProcess::consumeOutput(QByteArray &pending, qsizetype &scanFrom)
{
    // Line feeds are split on as bytes: no supported code page uses 0x0A inside
    // a multi-byte character, so a character split between reads stays whole.
    qsizetype begin = 0;
    qsizetype lf;
    while ((lf = pending.indexOf('\n', scanFrom)) >= 0) {
        qsizetype end = lf;
        if (end > begin && pending.at(end - 1) == '\r')
            --end;
        QString line = CodePage::decode(QByteArray::fromRawData(pending.constData() + begin, end - begin), m_codePage);
        if (m_outputLines.isEmpty() && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        begin = scanFrom = lf + 1;
        appendListLines(line, true);
        if (m_receiver) {
            const QString trimmed = DelphiText::trimControls(line);
            if (!trimmed.isEmpty())
                m_receiver(trimmed);
        }
    }
    pending.remove(0, begin);
    scanFrom = pending.size();
}

bool ConsoleProcess::run()
{
    m_outputLines.clear();
    m_errorLines.clear();
    m_errorString.clear();
    m_exitCode = -1;

    const QFileInfo info(m_program);
    if (!info.isFile()) {
        m_errorString = QStringLiteral("\"%1\" does not exist").arg(m_program);
        return false;
    }
    QStringList environment;
    if (qEnvironmentVariableIsEmpty("WINEDEBUG"))
        environment << QStringLiteral("WINEDEBUG=-all");

    ChildProcess child;
    if (!child.start(argumentsFor(info.absoluteFilePath(), m_commandLine), m_workingDirectory, environment)) {
        m_errorString = child.errorString();
        return false;
    }

    QByteArray pending, errors;
    qsizetype scanFrom = 0;
    // Both pipes are drained together, so a child that floods standard error
    // cannot block while we wait on standard output.
    while (child.stdoutFd() >= 0 || child.stderrFd() >= 0) {
        pollfd fds[2] = {{child.stdoutFd(), POLLIN, 0}, {child.stderrFd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents && !drain(fds[0].fd, pending, ReadSize, [&] { consumeOutput(pending, scanFrom); }))
            child.closeStdout();
        if (fds[1].revents && !drain(fds[1].fd, errors, 65536, [] {}))
            child.closeStderr();
    }
    m_exitCode = child.wait();
    // The text after the last line feed reaches only the list.
    if (!pending.isEmpty())
        appendListLines(CodePage::decode(pending, m_codePage), false);
    m_errorLines = linesOf(errors, m_codePage);
    return true;
}
