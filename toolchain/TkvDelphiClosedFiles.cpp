#include "TkvDelphiClosedFiles.h"

TkvDelphiClosedFiles::TkvDelphiClosedFiles(const TDelphiVersionData &AData)
    : TkvDelphiReopenList(AData, QStringLiteral("Closed Files"))
{
}
