#pragma once

#include <QString>

#include <cstdint>

// One row of the problems list: a hint, warning, error or fatal error the
// compiler reported.
struct BuildProblem
{
    enum class Kind : std::uint8_t { Hint, Warning, Error, Fatal };

    Kind ProblemKind = Kind::Error;
    QString File; // as the compiler named it; empty when it named none
    int Line = 0; // 0 when the compiler gave none
    QString Code; // "E2003"; empty when the compiler gave none (Delphi 7)
    QString Message;

    friend bool operator==(const BuildProblem &, const BuildProblem &) = default;
};
