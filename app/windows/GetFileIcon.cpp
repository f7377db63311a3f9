/*
 * Renders the file icon provider's icon for a path at 16 or 32 pixels, or a null pixmap.
 */
#include "app/windows/GetFileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>

QPixmap GetFileIcon(const QString &HostPath, unsigned Flags)
{
    if (HostPath.isEmpty())
        return QPixmap();
    const int size = (Flags & SHGFI_SMALLICON) ? 16 : 32;
    const QIcon icon = QFileIconProvider().icon(QFileInfo(HostPath));
    return icon.isNull() ? QPixmap() : icon.pixmap(size, size);
}
