#pragma once

#include "tools/standin/FolderIndex.h"

#include <QString>
#include <QStringList>

// Finds the units and packages a compile names. A unit is looked for as source
// (.pas) and then as compiled unit (.dcu) in each search folder in order, under its
// own name and then under each unit scope name ("Forms" -> "Vcl.Forms"). The units
// and packages of the runtime library (System, SysUtils, Classes, Forms, Vcl.*,
// rtl, vcl, designide, ...) need no file: they always count as present, since the
// stand-in has no library folder to hold them.
class UnitLocator
{
public:
    enum class Kind { Source, Compiled, Runtime, Missing };

    struct Found
    {
        Kind kind = Kind::Missing;
        QString path; // host path of the .pas or .dcu / .dcp
    };

    UnitLocator(const FolderIndex &index, QStringList folders, QStringList namespaces);

    Found findUnit(const QString &name) const;
    // A required package, as .dcp in the search folders and then in `extraFolders`.
    Found findPackage(const QString &name, const QStringList &extraFolders) const;

    static bool isRuntimeUnit(const QString &name);
    static bool isRuntimePackage(const QString &name);

private:
    Found findFile(const QString &name, const char *extension, const QStringList &folders) const;

    const FolderIndex &m_index;
    QStringList m_folders;
    QStringList m_namespaces;
};
