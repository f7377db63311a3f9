#pragma once

#include <QString>

// One known package of an IDE: the package file and its description.
struct TPackageInfo
{
    QString Filename;
    QString Description;
};
