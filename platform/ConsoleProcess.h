#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs a console program with its standard output and standard error captured
// through pipes and hands each complete output line to a receiver while the
// program runs. Paths here are host paths; a program image that starts with
// "MZ" is a Windows program and is run through wine.
//
// The run ends when the program itself has ended: what the pipes hold then is
// still read, but processes it left behind holding the pipes (Wine's server and
// services) are not waited for.
class ConsoleProcess
{
public:
    using LineReceiver = std::function<void(const QString &)>;

    // One read takes whatever a pipe holds, up to this many bytes. A line still
    // reaches the receiver as soon as the read that completes it returns.
    static constexpr int ReadSize = 64 * 1024;

    ConsoleProcess(const QString &program, const QString &commandLine);

    // Working folder of the child; empty means ours.
    void setWorkingDirectory(const QString &folder) { m_workingDirectory = folder; }
    // The code page the program writes its output in; unless set, the OEM code
    // page of the locale, which a console program under Wine writes.
    void setOutputCodePage(int codePage) { m_codePage = codePage; }
    // The Wine prefix the program runs in (WINEPREFIX of the child); empty: ours.
    void setWinePrefix(const QString &prefix) { m_winePrefix = prefix; }
    // Told each output line, trimmed of characters up to U+0020, never empty.
    void setLineReceiver(LineReceiver receiver) { m_receiver = std::move(receiver); }

    // Starts the program and waits for it. True when it could be started; its
    // exit code does not count. An exception from the receiver reaches the
    // caller after the child has been stopped and reaped.
    bool run();

    // All lines of standard output / standard error, split at CR LF, LF or CR
    // and not trimmed; the text after the last line feed is here too.
    const QStringList &outputLines() const { return m_outputLines; }
    const QStringList &errorLines() const { return m_errorLines; }
    // Why the program could not be started, when run() returned false.
    const QString &errorString() const { return m_errorString; }
    // The exit code, or -1 when it ended by a signal or was not started.
    int exitCode() const { return m_exitCode; }

    // The argument vector the program is started with: the command line split
    // as WindowsCommandLine does, behind "wine <image>" for a Windows image.
    static QStringList argumentsFor(const QString &program, const QString &commandLine);
    // A byte stream's lines as a text list reads them.
    static QStringList splitLines(const QString &text);

private:
    // Turns the complete lines at the front of the raw output into list entries
    // and receiver calls, and drops them from `pending`; `scanFrom` is where
    // bytes not yet searched for a line feed begin.
    void consumeOutput(QByteArray &pending, qsizetype &scanFrom);
    // One complete output line, without its line end; `holdsCr`: a carriage
    // return is left inside it, where the list splits too.
    void takeLine(QString line, bool holdsCr);
    // Hands the line on trimmed, unless nothing is left of it.
    void deliver(const QString &line);
    // `terminated`: the text was ended by a line feed, so an empty last piece
    // is a line too.
    void appendListLines(const QString &text, bool terminated);

    QString m_program;
    QString m_commandLine;
    QString m_workingDirectory;
    QString m_winePrefix;
    int m_codePage;
    LineReceiver m_receiver;
    QStringList m_outputLines;
    QStringList m_errorLines;
    QString m_errorString;
    int m_exitCode = -1;
};
