/*
 * Finds names in host folders without regard to case. It tries the exact spelling first, then
 * falls back to a listing of the folder keyed by lower-case name. Each listing is cached until
 * forget drops that folder, so a file added after a folder was listed stays unseen by the fallback
 * until then.
 */
#include "FolderIndex.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Adds a slash only when the folder lacks one, so "/" and "/a/" are not doubled.
QString join(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

const QHash<QString, QString> &FolderIndex::listing(const QString &folder) const
{
    auto it = m_listings.find(folder);
    if (it != m_listings.end())
        return *it;
    QHash<QString, QString> names;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        // Several spellings of one name: the first by name order wins, as a listing would show it.
        const QString key = entry.toLower();
        if (!names.contains(key))
            names.insert(key, entry);
    }
    // The folder is cached even when the listing is empty, as it is for a missing folder, so it is
    // never listed twice.
    return *m_listings.insert(folder, names);
}

QString FolderIndex::find(const QString &folder, const QString &name) const
{
    // A name with a slash would span folders, which one listing cannot answer, so such a name
    // finds nothing.
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QString exact = join(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QString entry = listing(folder).value(name.toLower());
    return entry.isEmpty() ? QString() : join(folder, entry);
}

QString FolderIndex::findFile(const QString &folder, const QString &name) const
{
    const QString path = find(folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

void FolderIndex::forget(const QString &folder)
{
    m_listings.remove(folder);
}
