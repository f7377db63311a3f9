/*
 * Maps a project file's extension to its kind, matching only exact upper-case texts.
 */
#include "app/core/ProjectKind.h"

#include "app/core/PathParts.h"

TPROEXT ProjectKindOfExt(const QString &Ext)
{
    if (Ext == QLatin1String(".NBR"))
        return PE_NBR;
    if (Ext == QLatin1String(".DPR"))
        return PE_DPR;
    if (Ext == QLatin1String(".DPK"))
        return PE_DPK;
    return PE_NONE;
}

TPROEXT ProjectKindOfPath(const QString &FileName)
{
    // Upper-casing here lets "a.dpr" give ".DPR" and so PE_DPR.
    return ProjectKindOfExt(ExtractFileExt(FileName).toUpper());
}
