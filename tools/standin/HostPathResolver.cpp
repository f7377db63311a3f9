#include "HostPathResolver.h"

#include <QDir>

namespace {

bool isDriveAbsolute(const QString &path)
{
    return path.size() >= 2 && path.at(0).isLetter() && path.at(0).unicode() < 128 && path.at(1) == QLatin1Char(':');
}

// Paths on a command line may still carry the quotes a caller put around them;
// no Windows path can contain one.
QString withoutQuotes(const QString &path)
{
    QString out = path;
    out.remove(QLatin1Char('"'));
    return out;
}

} // namespace

HostPathResolver::HostPathResolver(const WinePathMapper &mapper, const FolderIndex &index)
    : m_mapper(mapper), m_index(index)
{
}

bool HostPathResolver::isHostPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/'));
}

QString HostPathResolver::resolve(const QString &path, const QString &baseFolder) const
{
    const QString clean = withoutQuotes(path);
    if (clean.isEmpty())
        return QString();
    if (isHostPath(clean))
        return QDir::cleanPath(clean);
    if (isDriveAbsolute(clean) || clean.startsWith(QLatin1Char('\\')))
        return m_mapper.toHost(clean);
    return resolveRelative(clean, baseFolder);
}

QString HostPathResolver::resolveRelative(const QString &path, const QString &baseFolder) const
{
    QString host = QDir::cleanPath(baseFolder);
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            host = QDir::cleanPath(host + QStringLiteral("/.."));
            continue;
        }
        // A folder that does not exist lists nothing, so the rest stays as written.
        const QString found = m_index.find(host, part);
        host = found.isEmpty() ? (host.endsWith(QLatin1Char('/')) ? host + part : host + QLatin1Char('/') + part) : found;
    }
    return host;
}
