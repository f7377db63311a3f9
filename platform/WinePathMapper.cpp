#include "WinePathMapper.h"

#include "platform/WindowsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QChar kBackslash = WindowsPath::Backslash;

// Windows resolves "." and ".." by text before it looks at the disk; ".." never
// climbs above the drive root.
QStringList normalisedComponents(const QString &rest)
{
    QStringList out;
    const QStringList parts = QString(rest).replace(QLatin1Char('/'), kBackslash).split(kBackslash, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(part);
    }
    return out;
}

// The entry of `folder` that matches `name`: the exact spelling when it exists,
// otherwise the first one (by name) that differs only in case; empty when none.
QString matchingEntry(const QString &folder, const QString &name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return name;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (WindowsPath::sameName(entry, name))
            return entry;
    }
    return QString();
}

QString joinHost(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString parentOf(const QString &hostPath)
{
    const qsizetype slash = hostPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : hostPath.left(slash);
}

} // namespace

WinePathMapper::WinePathMapper(const QString &prefix) : m_prefix(QDir::cleanPath(prefix))
{
}

QString WinePathMapper::driveTarget(QChar letter) const
{
    if (!WindowsPath::isDriveLetter(letter))
        return QString();
    const QString devices = m_prefix + QStringLiteral("/dosdevices");
    const QString link = devices + QLatin1Char('/') + letter.toLower() + QLatin1Char(':');
    const QFileInfo info(link);
    if (info.isDir())
        return info.canonicalFilePath();
    if (info.exists() || info.isSymLink() || QFileInfo::exists(devices))
        return QString();
    // A prefix that Wine has not set up yet gets the two drives Wine would create.
    if (letter.toLower() == QLatin1Char('c'))
        return m_prefix + QStringLiteral("/drive_c");
    if (letter.toLower() == QLatin1Char('z'))
        return QStringLiteral("/");
    return QString();
}

QString WinePathMapper::toHost(const QString &windowsPath) const
{
    QString path = windowsPath;
    if (path.isEmpty())
        return QString();
    // "\\?\C:\..." and "\\.\C:\..." are plain drive paths with a prefix.
    if (path.size() >= 4 && WindowsPath::isSeparator(path.at(0)) && WindowsPath::isSeparator(path.at(1))
        && (path.at(2) == QLatin1Char('?') || path.at(2) == QLatin1Char('.')) && WindowsPath::isSeparator(path.at(3)))
        path = path.mid(4);

    QChar letter;
    QString rest;
    if (WindowsPath::startsWithDrive(path)) {
        letter = path.at(0);
        rest = path.mid(2);
    } else if (WindowsPath::isSeparator(path.at(0))) {
        if (path.size() > 1 && WindowsPath::isSeparator(path.at(1)))
            return QString(); // a network share has no place in the prefix
        // A rooted path without a drive is on the current drive, C: for us.
        letter = QLatin1Char('c');
        rest = path;
    } else {
        const QString base = toWindows(QDir::currentPath());
        if (!WindowsPath::startsWithDrive(base))
            return QString();
        letter = base.at(0);
        rest = base.mid(2) + kBackslash + path;
    }

    QString host = driveTarget(letter);
    if (host.isEmpty())
        return QString();
    bool walking = true;
    for (const QString &component : normalisedComponents(rest)) {
        QString name = component;
        if (walking) {
            const QString found = matchingEntry(host, component);
            if (found.isEmpty())
                walking = false; // the rest does not exist yet: keep it as written
            else
                name = found;
        }
        host = joinHost(host, name);
    }
    return host;
}

QString WinePathMapper::toWindows(const QString &hostPath) const
{
    if (hostPath.isEmpty())
        return QString();
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(hostPath));

    QString targets[26];
    for (int i = 0; i < 26; ++i) {
        const QString target = driveTarget(QChar(u'a' + i));
        targets[i] = target.isEmpty() ? QString() : QFileInfo(target).canonicalFilePath();
    }

    // Walk up from the path itself; the first folder that is some drive's target is
    // the deepest drive holding the path.
    QString candidate = absolute;
    for (;;) {
        const QString canonical = QFileInfo(candidate).canonicalFilePath();
        if (!canonical.isEmpty()) {
            for (int i = 0; i < 26; ++i) {
                if (targets[i].isEmpty() || targets[i] != canonical)
                    continue;
                QString tail = absolute.mid(candidate.size());
                if (tail.startsWith(QLatin1Char('/')))
                    tail.remove(0, 1);
                return QChar(u'A' + i) + QStringLiteral(":\\") + tail.replace(QLatin1Char('/'), kBackslash);
            }
        }
        if (candidate == QLatin1String("/"))
            break;
        candidate = parentOf(candidate);
    }
    QString tail = absolute;
    return QStringLiteral("Z:") + tail.replace(QLatin1Char('/'), kBackslash);
}

bool WinePathMapper::fileExists(const QString &windowsPath) const
{
    if (windowsPath.isEmpty() || WindowsPath::isSeparator(windowsPath.back()))
        return false;
    const QString host = toHost(windowsPath);
    return !host.isEmpty() && QFileInfo(host).isFile();
}

bool WinePathMapper::folderExists(const QString &windowsPath) const
{
    const QString host = toHost(windowsPath);
    return !host.isEmpty() && QFileInfo(host).isDir();
}
