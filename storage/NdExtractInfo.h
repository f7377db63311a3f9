#pragma once

#include <QString>

// Kind of a node-data entry, taken from its opening marker.
enum TNdType { ND_NONE, ND_STRING, ND_INTEGER, ND_BOOL, ND_DATETIME };

// What one entry scan collected: the text between the markers and the kind.
struct TNdExtractInfo
{
    QString sValue;
    TNdType NdType = ND_NONE;
};
