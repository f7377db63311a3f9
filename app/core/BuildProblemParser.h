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
    // A problem's parts as views into the line it was read from: reading
    // them allocates nothing, so a flood of lines can be sorted cheaply.
    struct Parts
    {
        BuildProblem::Kind Kind = BuildProblem::Kind::Error;
        QStringView File;
        int Line = 0;
        QStringView Code;
        QStringView Message;
    };

    static std::optional<Parts> ParseParts(QStringView Line);
    static std::optional<BuildProblem> Parse(QStringView Line);
};
