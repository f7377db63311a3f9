#pragma once

#include <QString>
#include <QStringView>

// Key paths and value names as the registry compares them: without regard to
// case, one UTF-16 unit at a time (upper case), which keeps lengths unchanged.
class RegistryPath
{
public:
    // Components joined by one backslash; empty components (leading, trailing or
    // doubled backslashes) are dropped as the registry drops them.
    static QString normalized(QStringView path);
    static QString folded(QStringView text);
    // Parent of a normalized path; "" for a top-level key and for "".
    static QString parentOf(QStringView path);
    static QStringView lastComponent(QStringView path);

    // Order of names among siblings: upper-cased units, then length.
    static int compareNames(QStringView a, QStringView b);
    // Order of keys in a saved tree (parents before children, siblings by
    // compareNames) for normalized paths.
    static int compareTreeOrder(QStringView a, QStringView b);
    static bool equalNames(QStringView a, QStringView b) { return a.size() == b.size() && compareNames(a, b) == 0; }
};
