#pragma once

#include <QString>

// Parts of a Windows path, by text alone. "\", "/" and ":" end a folder.

// The extension with its dot, as written: the text from the last "." after
// the last separator; empty when there is none.
QString ExtractFileExt(const QString &FileName);

// The folder with its trailing separator ("C:\Work\" of "C:\Work\a.dpr");
// empty for a bare file name.
QString ExtractFilePath(const QString &FileName);
