#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TkvIniFile;

// The main window's reopen menu: the project-info files opened or saved
// lately, newest on top, at most MaxItems. Every path added also gets its line
// in Config.ini's section "Reopens" (key = path, value ".NBR"); a path that
// drops off the menu keeps its line, which the next start prunes only when the
// file is gone.
class ReopenList : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxItems = 10;
    static const QString SectionName;

    explicit ReopenList(TkvIniFile &ConfigIni, QObject *parent = nullptr);

    // Top first.
    const QStringList &Items() const { return m_items; }
    // A path already listed (exact text) changes nothing. Otherwise it goes on
    // top; a full menu loses its bottom item. False when nothing changed.
    bool Add(const QString &Path);

signals:
    void changed();

private:
    TkvIniFile &m_ini;
    QStringList m_items;
};
