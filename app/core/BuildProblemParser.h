#pragma once

#include "app/core/BuildProblem.h"

#include <QStringView>

#include <optional>

// Recognises the problem lines of the command-line compilers and of the IDE's
// build messages:
//
//   Unit1.pas(25) Error: E2003 Undeclared identifier: 'x'
//   Fatal: F2084 Internal Error: X
//   [DCC Error] Unit1.pas(25): E2003 Undeclared identifier: 'x'
//
// with the markers in English, German and French. The message number's letter
// (H, W, E, F) decides the kind when there is one, so a fatal error whose text
// says "Error" stays fatal; otherwise the marker's words do. Progress lines,
// banners and the summary are not problems.
class BuildProblemParser
{
public:
    static std::optional<BuildProblem> Parse(QStringView Line);
};
