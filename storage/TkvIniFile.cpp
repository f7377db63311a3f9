/*
 * Defines the constructor and destructor of TkvIniFile, both defaulted.
 */
#include "storage/TkvIniFile.h"

TkvIniFile::TkvIniFile() = default;

TkvIniFile::~TkvIniFile() = default;
