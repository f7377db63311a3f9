#include "ConsoleProcess.h"

#include "ChildProcess.h"
#include "CodePage.h"
#include "CodePageSettings.h"
#include "DelphiText.h"
#include "TextFileCodec.h"
#include "WindowsCommandLine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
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

// Poll time-out where the system gives no descriptor for the child's end.
constexpr int kEndCheckMs = 50;
// Reads from one pipe before the other gets its turn.
constexpr int kReadsPerTurn = 16;

// One non-blocking read appended to `into`: the bytes read, 0 at the end of
// the stream (or on an error), -1 when the pipe is empty for now.
qsizetype readInto(int fd, QByteArray &into, qsizetype max)
{
    const qsizetype old = into.size();
    into.resize(old + max);
    ssize_t n;
    do {
        n = ::read(fd, into.data() + old, static_cast<size_t>(max));
    } while (n < 0 && errno == EINTR);
    const bool empty = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    into.resize(old + std::max<ssize_t>(n, 0));
    if (empty)
        return -1;
    return std::max<ssize_t>(n, 0);
}

// Reads until the pipe is empty for now or its turn is over; false once the
// writer has closed it.
template <typename Consume>
bool drain(int fd, QByteArray &into, Consume consume)
{
    for (int i = 0; i < kReadsPerTurn; ++i) {
        const qsizetype n = readInto(fd, into, ConsoleProcess::ReadSize);
        if (n < 0)
            return true;
        if (n == 0)
            return false;
        consume();
    }
    return true;
}

// Reads exactly what the pipe holds at this moment: a writer that goes on
// writing cannot keep us here.
template <typename Consume>
void readWhatIsLeft(int fd, QByteArray &into, Consume consume)
{
    int available = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &available) != 0)
        return;
    while (available > 0) {
        const qsizetype n = readInto(fd, into, std::min(available, ConsoleProcess::ReadSize));
        if (n <= 0)
            return;
        available -= static_cast<int>(n);
        consume();
    }
}

qsizetype nextLineFeed(const char *text, qsizetype from, qsizetype size)
{
    const void *lf = std::memchr(text + from, '\n', static_cast<size_t>(size - from));
    return lf ? static_cast<const char *>(lf) - text : -1;
}

qsizetype nextLineFeed(const QChar *text, qsizetype from, qsizetype size)
{
    return QStringView(text, size).indexOf(u'\n', from);
}

// Calls take(begin, end) for each line of a text that ends with a line feed;
// `end` leaves out the line feed and a carriage return before it.
template <typename Char, typename Take>
void forEachLine(const Char *text, qsizetype size, Take take)
{
    qsizetype begin = 0;
    qsizetype lf;
    while ((lf = nextLineFeed(text, begin, size)) >= 0) {
        const qsizetype end = lf > begin && text[lf - 1] == u'\r' ? lf - 1 : lf;
        take(begin, end);
        begin = lf + 1;
    }
}

} // namespace

ConsoleProcess::ConsoleProcess(const QString &program, const QString &commandLine)
    : m_program(program), m_commandLine(commandLine), m_codePage(CodePageSettings::oemCodePage())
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
    // Line feeds are found as bytes: no supported code page uses 0x0A inside a
    // multi-byte character, so a character split between reads waits whole in
    // the pending tail.
    const char *data = pending.constData();
    const void *lastLf = memrchr(data + scanFrom, '\n', static_cast<size_t>(pending.size() - scanFrom));
    if (!lastLf) {
        scanFrom = pending.size();
        return;
    }
    const qsizetype complete = static_cast<const char *>(lastLf) - data + 1;
    if (CodePage::isAscii(data, complete)) {
        // One widening pass per line, straight from the bytes.
        forEachLine(data, complete, [&](qsizetype begin, qsizetype end) {
            const bool holdsCr = std::memchr(data + begin, '\r', static_cast<size_t>(end - begin));
            takeLine(QString::fromLatin1(data + begin, end - begin), holdsCr);
        });
    } else {
        const QString text = CodePage::decode(QByteArray::fromRawData(data, complete), m_codePage);
        forEachLine(text.constData(), text.size(), [&](qsizetype begin, qsizetype end) {
            const QStringView line = QStringView(text).sliced(begin, end - begin);
            takeLine(line.toString(), line.contains(u'\r'));
        });
    }
    // Moved to the front once per chunk, so the buffer is reused rather than
    // crept through (a removal at the front only advances its start).
    const qsizetype rest = pending.size() - complete;
    char *bytes = pending.data();
    std::memmove(bytes, bytes + complete, static_cast<size_t>(rest));
    pending.resize(rest);
    scanFrom = rest;
}

void ConsoleProcess::takeLine(QString line, bool holdsCr)
{
    if (m_outputLines.isEmpty() && line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    if (holdsCr) {
        appendListLines(line, true);
        deliver(line);
        return;
    }
    // The list entry is the receiver's text too.
    m_outputLines.append(std::move(line));
    deliver(m_outputLines.constLast());
}

void ConsoleProcess::deliver(const QString &line)
{
    if (!m_receiver)
        return;
    const QStringView trimmed = DelphiText::trimControls(QStringView(line));
    if (trimmed.isEmpty())
        return;
    if (trimmed.size() == line.size())
        m_receiver(line);
    else
        m_receiver(trimmed.toString());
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
    if (!m_winePrefix.isEmpty())
        environment << QStringLiteral("WINEPREFIX=") + m_winePrefix;

    ChildProcess child;
    if (!child.start(argumentsFor(info.absoluteFilePath(), m_commandLine), m_workingDirectory, environment)) {
        m_errorString = child.errorString();
        return false;
    }

    QByteArray pending, errors;
    qsizetype scanFrom = 0;
    const auto consume = [&] { consumeOutput(pending, scanFrom); };
    const auto keep = [] {};
    bool ended = false;
    // Both pipes are drained together, so a child that floods standard error
    // cannot block while we wait on standard output.
    while (!ended && (child.stdoutFd() >= 0 || child.stderrFd() >= 0)) {
        pollfd fds[3] = {{child.stdoutFd(), POLLIN, 0}, {child.stderrFd(), POLLIN, 0}, {child.endFd(), POLLIN, 0}};
        if (::poll(fds, 3, child.endFd() >= 0 ? -1 : kEndCheckMs) < 0 && errno != EINTR)
            break;
        // Asked before reading, so that the reads below and after the loop see
        // all the child wrote.
        ended = child.ended();
        if (fds[0].revents && !drain(fds[0].fd, pending, consume))
            child.closeStdout();
        if (fds[1].revents && !drain(fds[1].fd, errors, keep))
            child.closeStderr();
    }
    if (ended) {
        // What a process left behind writes later is not the program's output.
        readWhatIsLeft(child.stdoutFd(), pending, consume);
        readWhatIsLeft(child.stderrFd(), errors, keep);
    }
    child.closeStdout();
    child.closeStderr();
    m_exitCode = child.wait();
    // The text after the last line feed reaches only the list.
    if (!pending.isEmpty())
        appendListLines(CodePage::decode(pending, m_codePage), false);
    m_errorLines = linesOf(errors, m_codePage);
    return true;
}
