/*
 * Keeps the reopen menu's paths in memory, newest first, and writes each newly added path as a key
 * of Config.ini's reopen section.
 */
#include "app/core/ReopenList.h"

#include "storage/TkvIniFile.h"

const QString ReopenList::SectionName = QStringLiteral("Reopens");

ReopenList::ReopenList(TkvIniFile &ConfigIni, QObject *parent) : QObject(parent), m_ini(ConfigIni) {}

bool ReopenList::Add(const QString &Path)
{
    if (m_items.contains(Path))
        return false;
    // At MaxItems the oldest path leaves the menu only; its ini line stays.
    if (m_items.size() >= MaxItems)
        m_items.removeLast();
    m_items.prepend(Path);
    const int section = m_ini.GetSectionIndex(SectionName);
    // The section is created on first use, so Add works on a config that never had one.
    TkvIniSection *reopens = section >= 0 ? m_ini.GetSection(section) : m_ini.AddSection(SectionName);
    reopens->SetIniValueString(Path, QStringLiteral(".NBR"));
    emit changed();
    return true;
}
