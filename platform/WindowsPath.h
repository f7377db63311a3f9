#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Windows paths as text ("C:\Work\App.dpr"), without looking at any disk. The
// toolchain keeps every path in this form; WinePathMapper maps them to host paths.
class WindowsPath
{
public:
    static constexpr QChar Backslash = u'\\';

    // '\' and '/', which Windows both take as separators.
    static bool isSeparator(QChar c) { return c == Backslash || c == u'/'; }
    static bool isDriveLetter(QChar c);
    // "C:..." (a drive letter and a colon).
    static bool startsWithDrive(QStringView path);

    // The folder part with its trailing '\' ("D:\Work\a.dpr" -> "D:\Work\",
    // "D:a.dpr" -> "D:"), cut after the last '\' or ':'.
    static QString folderOf(const QString &path);
    // What follows the folder part ("D:\Work\a.dpr" -> "a.dpr").
    static QString fileNameOf(const QString &path);

    // One trailing '\' removed when there is one.
    static QString withoutTrailingBackslash(const QString &path);
    // A '\' appended when the path does not end with one ("" -> "\").
    static QString withTrailingBackslash(const QString &path);
    // One trailing '\' removed, and a bare drive ("C:") given its root back:
    // "D:\Work\" -> "D:\Work", "C:\" -> "C:\", "" stays "".
    static QString stripTrailingBackslash(const QString &path);
    // Folder and name joined by exactly one '\' (an empty folder adds none).
    static QString join(const QString &folder, const QString &name);

    // Names and paths compared as Windows compares them: without regard to case.
    static bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
};
