#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Finds files in host folders the way Windows does, without regard to case. A
// compile looks up many names in the same few folders, so each folder is listed
// once.
class FolderIndex
{
public:
    // Host path of the entry `name` in `folder`: the exact spelling when it exists,
    // otherwise an entry that differs only in case; empty when there is none.
    QString find(const QString &folder, const QString &name) const;
    // Only regular files (or links to them) count.
    QString findFile(const QString &folder, const QString &name) const;

    // The folder has gained a file (so a later lookup sees it).
    void forget(const QString &folder);

private:
    const QHash<QString, QString> &listing(const QString &folder) const;

    mutable QHash<QString, QHash<QString, QString>> m_listings; // folder -> lower-case name -> name
};
