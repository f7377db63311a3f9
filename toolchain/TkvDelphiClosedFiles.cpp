/*
 * Reopen list read from the version's "Closed Files" registry key.
 */
#include "TkvDelphiClosedFiles.h"

TkvDelphiClosedFiles::TkvDelphiClosedFiles(const TDelphiVersionData &AData, HostContextPtr host)
    : TkvDelphiReopenList(AData, QStringLiteral("Closed Files"), std::move(host))
{
}
