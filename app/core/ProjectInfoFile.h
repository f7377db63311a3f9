#pragma once

#include "app/core/ProjectInfoFields.h"
#include "app/core/TNbrProjectInfo.h"
#include "platform/WinePathMapper.h"

#include <QString>

// Reading and writing project-info files. File names are Windows paths; every
// file-system access goes through the prefix's path mapper.

// Info is all zeros unless the file exists and holds at least 1332 bytes, of
// which the first 1332 are the record. True when a record was read.
bool ReadProjectInfo(const QString &FileName, TNbrProjectInfo &Info, const WinePathMapper &Paths = WinePathMapper());

enum class ProjectInfoWrite {
    Written,
    FolderMissing, // the folder part of the path does not exist: nothing written
    Refused,       // a text does not fit the record: nothing written (SaveProjectInfo)
    Failed,        // the file could not be written; the old one, if any, is untouched
};

// Replaces the file with the 1332 bytes, atomically, when its folder exists.
// The reason for Failed goes to *Error.
ProjectInfoWrite WriteProjectInfo(const QString &FileName, const TNbrProjectInfo &Info,
                                  const WinePathMapper &Paths = WinePathMapper(), QString *Error = nullptr);

// Builds the record from the window's values and writes it. A text that does
// not fit is Refused with a message naming the field and its limit. The
// caller adds the path to the reopen menu when it wants to.
ProjectInfoWrite SaveProjectInfo(const QString &Path, const ProjectInfoFields &Values,
                                 const WinePathMapper &Paths = WinePathMapper(), QString *Error = nullptr);
