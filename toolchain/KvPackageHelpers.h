#pragma once

#include "platform/WinePathMapper.h"

#include <QString>

// The description a built package carries (its RCDATA resource "DESCRIPTION"),
// read as data; empty when the file is missing or is no such package.
QString ReadPackageDescription(const QString &FileName, const WinePathMapper &paths);

// The file name part of a Windows path. With WithExt: name and extension.
// Otherwise cut before the first '.', with the folder in front when WithPath.
QString ExtractFileNameOnly(const QString &FileName, bool WithPath, bool WithExt);

// The N-th field (from 1) of Text cut at every Delimiter; empty when there is none.
QString GetDelimitedField(const QString &Text, const QString &Delimiter, int N);

// A text as a 250-character 8-bit field in the system ANSI code page holds it:
// characters the page lacks become its default character, and a longer text is
// cut (never inside a multi-byte character).
QString AnsiShortString(const QString &Text);
