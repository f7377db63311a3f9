#pragma once

// What a link label opens.
enum TkvLinkType { TyURL, TyMail, TyExe, TyFolder };
