#include "TkvDelphiClosedProjects.h"

TkvDelphiClosedProjects::TkvDelphiClosedProjects(const TDelphiVersionData &AData)
    : TkvDelphiReopenList(AData, QStringLiteral("Closed Projects"))
{
}
