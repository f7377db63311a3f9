#pragma once

#include "storage/TkvCustomIniFile.h"

// The settings file the program creates; it adds nothing to its base.
class TkvIniFile : public TkvCustomIniFile
{
public:
    TkvIniFile();
    ~TkvIniFile() override;
};
