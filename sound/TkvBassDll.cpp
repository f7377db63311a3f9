/*
 * Works out the default location of the sound library: the platform's file name appended to the
 * program's folder. The folder comes from the application object when one exists, on Linux
 * otherwise from the running executable, and finally from the current directory.
 */
#include "sound/TkvBassDll.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TkvBassDll::TkvBassDll() : FFilename(ProgramFolder() + LibraryName())
{
}

QString TkvBassDll::LibraryName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("bass.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libbass.dylib");
#else
    return QStringLiteral("libbass.so");
#endif
}

QString TkvBassDll::ProgramFolder()
{
    QString folder;
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
#if defined(Q_OS_LINUX)
    // Also before the application object exists (and in tests without one).
    if (folder.isEmpty())
        folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#endif
    if (folder.isEmpty())
        folder = QDir::currentPath();
    // Forward slashes and one trailing slash, so LibraryName can be appended directly.
    return QDir::fromNativeSeparators(folder) + QLatin1Char('/');
}
