/*
 * Decides where a unit or package named by a compile comes from: a source or compiled file in the
 * search folders, or the built-in runtime library. Lookups go through FolderIndex, folder by
 * folder in list order. The runtime name sets are only consulted once no file has been found, so a
 * file on disk always wins over the built-in answer. The sets are built once on first use and hold
 * lowercase names, so each query is lowercased before it is looked up.
 */
#include "UnitLocator.h"

#include <QSet>

namespace {

// Units of the runtime and visual component libraries under their short names.
const QSet<QString> &runtimeUnits()
{
    // Filled by a lambda that runs once; the language makes this static initialization happen only
    // once, even with concurrent callers.
    static const QSet<QString> units = [] {
        QSet<QString> set;
        const char *const names[] = {
            "actnlist", "activex", "adodb", "appevnts", "buttons", "character", "checklst", "classes",
            "clipbrd", "comctrls", "commctrl", "comobj", "consts", "contnrs", "controls", "db", "dbctrls",
            "dbgrids", "dbtables", "dateutils", "designeditors", "designintf", "dialogs", "dwmapi", "extctrls",
            "extdlgs", "filectrl", "forms", "graphics", "grids", "imglist", "imm", "inifiles", "ioutils", "jpeg",
            "mask", "masks", "math", "menus", "messages", "mmsystem", "pngimage", "printers", "registry",
            "rtlconsts", "shellapi", "shlobj", "spin", "stdctrls", "strutils", "syncobjs", "sysinit",
            "system", "sysutils", "tabs", "themes", "toolsapi", "typinfo", "types", "uxtheme", "valedit",
            "variants", "windows", "winsock", "xmldoc", "xmlintf", "zlib",
        };
        for (const char *name : names)
            set.insert(QLatin1String(name));
        return set;
    }();
    return units;
}

// Unit scopes whose units all belong to the runtime library.
const QSet<QString> &runtimeScopes()
{
    static const QSet<QString> scopes = {
        QStringLiteral("system"), QStringLiteral("vcl"),  QStringLiteral("winapi"), QStringLiteral("data"),
        QStringLiteral("xml"),    QStringLiteral("soap"), QStringLiteral("web"),    QStringLiteral("datasnap"),
        QStringLiteral("fmx"),    QStringLiteral("macapi"), QStringLiteral("posix"), QStringLiteral("bde"),
    };
    return scopes;
}

const QSet<QString> &runtimePackages()
{
    static const QSet<QString> packages = {
        QStringLiteral("rtl"),     QStringLiteral("vcl"),       QStringLiteral("vclx"),     QStringLiteral("vcldb"),
        QStringLiteral("dbrtl"),   QStringLiteral("designide"), QStringLiteral("vclimg"),   QStringLiteral("vclactnband"),
        QStringLiteral("xmlrtl"),  QStringLiteral("vclie"),     QStringLiteral("inet"),     QStringLiteral("inetdb"),
        QStringLiteral("dsnap"),   QStringLiteral("adortl"),    QStringLiteral("bdertl"),   QStringLiteral("vcljpg"),
        QStringLiteral("vclsmp"),  QStringLiteral("soaprtl"),   QStringLiteral("dbexpress"), QStringLiteral("dclstd"),
        QStringLiteral("fmx"),     QStringLiteral("vclwinx"),
    };
    return packages;
}

} // namespace

UnitLocator::UnitLocator(const FolderIndex &index, QStringList folders, QStringList namespaces)
    : m_index(index), m_folders(std::move(folders)), m_namespaces(std::move(namespaces))
{
}

// "Vcl.Forms" matches through its scope "vcl". "My.Classes" matches through its last part
// "classes". "Unit1" has no dot and is not in the set, so it is not a runtime unit.
bool UnitLocator::isRuntimeUnit(const QString &name)
{
    const QString lower = name.toLower();
    if (runtimeUnits().contains(lower))
        return true;
    const qsizetype dot = lower.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // The scope is the text before the first dot and the unit the text after the last, so for
    // "a.b.sysutils" only "a" and "sysutils" are checked.
    return runtimeScopes().contains(lower.left(dot)) || runtimeUnits().contains(lower.mid(lower.lastIndexOf(QLatin1Char('.')) + 1));
}

bool UnitLocator::isRuntimePackage(const QString &name)
{
    // Versioned names such as "rtl70" or "vcl160" are the same packages.
    QString lower = name.toLower();
    // "vcl160" becomes "vcl" and "rtl70" becomes "rtl". A name made only of digits becomes empty
    // and matches nothing.
    while (!lower.isEmpty() && lower.back().isDigit())
        lower.chop(1);
    return runtimePackages().contains(lower);
}

// Always reports Kind::Source when a file is found, whatever the extension; callers relabel the
// result as Compiled for .dcu and .dcp.
UnitLocator::Found UnitLocator::findFile(const QString &name, const char *extension, const QStringList &folders) const
{
    const QString fileName = name + QLatin1String(extension);
    for (const QString &folder : folders) {
        const QString path = m_index.findFile(folder, fileName);
        if (!path.isEmpty())
            return Found{Kind::Source, path};
    }
    return Found{};
}

UnitLocator::Found UnitLocator::findUnit(const QString &name) const
{
    // With namespaces "Vcl" and "System", "Forms" is tried as "Forms", then "Vcl.Forms", then
    // "System.Forms".
    QStringList candidates{name};
    if (!name.contains(QLatin1Char('.'))) {
        for (const QString &scope : m_namespaces)
            candidates.append(scope + QLatin1Char('.') + name);
    }
    // Source is checked before compiled for each candidate, so "Forms.dcu" is found before
    // "Vcl.Forms.pas".
    for (const QString &candidate : candidates) {
        Found source = findFile(candidate, ".pas", m_folders);
        if (source.kind != Kind::Missing)
            return source;
        Found compiled = findFile(candidate, ".dcu", m_folders);
        if (compiled.kind != Kind::Missing)
            return Found{Kind::Compiled, compiled.path};
    }
    // The runtime check uses the name as given, not the scoped candidates.
    return isRuntimeUnit(name) ? Found{Kind::Runtime, QString()} : Found{};
}

UnitLocator::Found UnitLocator::findPackage(const QString &name, const QStringList &extraFolders) const
{
    // The extra folders are searched only after every regular search folder.
    const Found found = findFile(name, ".dcp", m_folders + extraFolders);
    if (found.kind != Kind::Missing)
        return Found{Kind::Compiled, found.path};
    return isRuntimePackage(name) ? Found{Kind::Runtime, QString()} : Found{};
}
