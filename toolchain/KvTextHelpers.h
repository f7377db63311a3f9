#pragma once

#include <QString>
#include <QStringList>

// A dynamic array of strings.
using TStringArray = QStringList;

// Removes one trailing '\'; a result of exactly two characters (a drive such as
// "C:") gets its '\' back. "D:\Work\" -> "D:\Work", "C:\" -> "C:\".
QString StripTrailingBackslash(const QString &Path);

// Cuts Text at every Delimiter, keeping empty pieces: "a;;b;" -> a, "", b, "".
// The empty text gives one empty element; so does an empty delimiter give Text whole.
TStringArray SplitString(const QString &Text, const QString &Delimiter);
