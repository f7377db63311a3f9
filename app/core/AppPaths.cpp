#include "app/core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

AppPaths::AppPaths(const QString &programDir) : m_programDir(QDir::cleanPath(programDir) + QLatin1Char('/')) {}

AppPaths AppPaths::forRunningProgram()
{
    return AppPaths(QCoreApplication::applicationDirPath());
}

QString AppPaths::configFile() const
{
    const QString beside = m_programDir + QStringLiteral("Config.ini");
    // access() asks the kernel, so read-only mounts and foreign owners count.
    if (::access(QFile::encodeName(m_programDir).constData(), W_OK) == 0)
        return beside;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Config.ini");
}

QString AppPaths::undoJournalFile() const
{
    return QFileInfo(configFile()).absolutePath() + QStringLiteral("/RegistryUndo.json");
}
