#pragma once

#include <QString>

#include <cstdint>

// Kind of a project file by its extension; stored as one byte where a record
// holds it.
enum TPROEXT : std::uint8_t {
    PE_NONE, // not a project
    PE_NBR,  // project-info file
    PE_DPR,  // program
    PE_DPK,  // package
};

// Exact comparison with ".NBR", ".DPR", ".DPK"; callers upper-case first.
TPROEXT ProjectKindOfExt(const QString &Ext);

// The kind of a file by its upper-cased extension, as every caller asks it.
TPROEXT ProjectKindOfPath(const QString &FileName);
