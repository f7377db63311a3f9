#pragma once

#include <QPixmap>
#include <QString>

// Flags of GetFileIcon: the large icon (the main window's project icon) or the small one.
inline constexpr unsigned SHGFI_LARGEICON = 0x0;
inline constexpr unsigned SHGFI_SMALLICON = 0x1;

// The desktop's icon for a host file (by its type), 32 or 16 pixels; null when there is none.
QPixmap GetFileIcon(const QString &HostPath, unsigned Flags);
