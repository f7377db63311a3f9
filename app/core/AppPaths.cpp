#include "app/core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString asFolder(const QString &path)
{
    return QDir::cleanPath(path) + QLatin1Char('/');
}

// The installation prefix when programDir is its bin folder and the prefix
// holds the program's lib and share folders; empty otherwise.
QString installPrefix(const QString &programDir)
{
    const QString bin = QStringLiteral("/" ZEMBLAR_INSTALL_BINDIR);
    const QString dir = QDir::cleanPath(programDir);
    if (!dir.endsWith(bin))
        return QString();
    const QString prefix = dir.chopped(bin.size());
    if (!QFileInfo(prefix + QStringLiteral("/" ZEMBLAR_INSTALL_LIBDIR)).isDir()
        || !QFileInfo(prefix + QStringLiteral("/" ZEMBLAR_INSTALL_DATADIR)).isDir())
        return QString();
    return prefix;
}

} // namespace

AppPaths::AppPaths(const QString &programDir) : m_programDir(asFolder(programDir))
{
    const QString prefix = installPrefix(m_programDir);
    m_installed = !prefix.isEmpty();
    m_libDir = m_installed ? asFolder(prefix + QStringLiteral("/" ZEMBLAR_INSTALL_LIBDIR)) : m_programDir;
    m_dataDir = m_installed ? asFolder(prefix + QStringLiteral("/" ZEMBLAR_INSTALL_DATADIR)) : m_programDir;
    // An installed program's folder is shared by every user, even where this
    // one may write it (root). access() asks the kernel, so read-only mounts
    // and foreign owners count.
    m_userFolders = m_installed || ::access(QFile::encodeName(m_programDir).constData(), W_OK) != 0;
}

AppPaths AppPaths::forRunningProgram()
{
    return AppPaths(QCoreApplication::applicationDirPath());
}

QString AppPaths::configFile() const
{
    if (!m_userFolders)
        return m_programDir + QStringLiteral("Config.ini");
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Config.ini");
}

QString AppPaths::undoJournalFile() const
{
    return QFileInfo(configFile()).absolutePath() + QStringLiteral("/RegistryUndo.json");
}

QString AppPaths::writableDir() const
{
    if (!m_userFolders)
        return m_programDir;
    return asFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool AppPaths::createUserFolders(QString *error) const
{
    if (!m_userFolders)
        return true;
    for (const QString &folder : {nbrDir(), nbGroupDir()}) {
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder));
            return false;
        }
    }
    return true;
}
