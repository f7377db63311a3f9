/*
 * Reopen list read from the version's "Closed Projects" registry key.
 */
#include "TkvDelphiClosedProjects.h"

TkvDelphiClosedProjects::TkvDelphiClosedProjects(const TDelphiVersionData &AData, HostContextPtr host)
    : TkvDelphiReopenList(AData, QStringLiteral("Closed Projects"), std::move(host))
{
}
