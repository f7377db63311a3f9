/*
 * Turns link text into an action. Windows paths, file: URLs and relative paths are first mapped to
 * host paths. An existing host file that is a Windows image or a native executable is started
 * detached in its own folder. Any other existing path goes to the desktop's handler, and remaining
 * non-Windows text is opened as a URL. runProgram starts a named program with arguments. openUrl
 * and startDetached are the only places where anything leaves the process.
 */
#include "components/LinkOpener.h"

#include "platform/ConsoleProcess.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool isWindowsPath(const QString &text)
{
    // Matches "C:", "C:\dir" or "c:/dir", but not "C:file"; paths beginning with a double
    // backslash count as Windows paths too.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return drive.match(text).hasMatch() || text.startsWith(QLatin1String("\\\\"));
}

// "https:", "mailto:" - but not a drive letter, which isWindowsPath took already.
bool hasUrlScheme(const QString &text)
{
    // The scheme must be at least two characters long, so "C:" never matches here.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

bool hasFolderPart(const QString &text)
{
    return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'));
}

// A Windows program image or a native executable; anything else is a document.
QStringList programCommand(const QString &hostPath)
{
    const QStringList argv = ConsoleProcess::argumentsFor(hostPath, QString());
    // When argumentsFor puts something other than the path itself first, the file is taken to be a
    // Windows image.
    const bool windowsImage = argv.first() != hostPath;
    if (windowsImage || QFileInfo(hostPath).isExecutable())
        return argv;
    return {};
}

} // namespace

LinkOpener::LinkOpener(WinePathMapper mapper) : m_mapper(std::move(mapper)) {}

LinkOpener &LinkOpener::desktop()
{
    static LinkOpener opener;
    return opener;
}

QString LinkOpener::hostPathOf(const QString &target) const
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return QString();
    if (isWindowsPath(text))
        return m_mapper.toHost(text);
    if (hasUrlScheme(text)) {
        const QUrl url(text);
        // Non-file URLs such as https give an empty result, so openTarget falls through to opening
        // the URL.
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    // Bare text is resolved against this process's current directory.
    return QFileInfo(text).absoluteFilePath();
}

bool LinkOpener::openTarget(const QString &target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return false;
    const QString host = hostPathOf(text);
    // An existing file or folder takes precedence over reading the text as a URL.
    if (!host.isEmpty() && QFileInfo::exists(host))
        return openHostPath(host);
    // A Windows path with no existing host file stops here and is never handed to the URL parser.
    if (isWindowsPath(text))
        return false;
    const QUrl url = QUrl::fromUserInput(text);
    // fromUserInput turns text such as "example.org" into an http URL. Local-file results are
    // refused because the existence check above has already failed for them.
    if (!url.isValid() || url.isLocalFile())
        return false;
    return openUrl(url);
}

bool LinkOpener::openHostPath(const QString &hostPath)
{
    const QFileInfo info(hostPath);
    // Folders, and files that are not programs, go to the desktop handler.
    if (info.isFile()) {
        const QStringList argv = programCommand(hostPath);
        if (!argv.isEmpty())
            return startDetached(argv, info.absolutePath());
    }
    return openUrl(QUrl::fromLocalFile(hostPath));
}

bool LinkOpener::runProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    const QString host = hostPathOf(program);
    QStringList argv;
    if (!host.isEmpty() && QFileInfo(host).isFile())
        argv = ConsoleProcess::argumentsFor(host, QString());
    else if (!program.trimmed().isEmpty() && !hasFolderPart(program))
        argv = QStringList{program.trimmed()}; // a program found on PATH
    else
        return false;
    argv += arguments;
    // The working directory is used only if it maps to an existing folder; otherwise the empty
    // string makes the child start in this process's current directory.
    const QString folder = hostPathOf(workingDirectory);
    return startDetached(argv, QFileInfo(folder).isDir() ? folder : QString());
}

bool LinkOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool LinkOpener::startDetached(const QStringList &argv, const QString &workingDirectory)
{
    return QProcess::startDetached(argv.first(), argv.mid(1), workingDirectory);
}
