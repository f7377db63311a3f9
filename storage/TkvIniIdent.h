#pragma once

#include <QString>

// One key/value line of a settings section.
struct TkvIniIdent
{
    QString Ident;
    QString Value;

    friend bool operator==(const TkvIniIdent &, const TkvIniIdent &) = default;
};
