/*
 * Builds Picture values; only fromData, and fromFile through it, keeps the encoded bytes, so a
 * picture made from a pixmap or an icon never counts as a GIF.
 */
#include "components/Picture.h"

#include <QFile>

Picture Picture::fromData(const QByteArray &data)
{
    Picture picture;
    // The bytes are kept only when decoding succeeded, so an empty picture never carries data.
    if (picture.m_pixmap.loadFromData(data))
        picture.m_data = data;
    return picture;
}

Picture Picture::fromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Picture();
    return fromData(file.readAll());
}

Picture Picture::fromPixmap(const QPixmap &pixmap)
{
    Picture picture;
    picture.m_pixmap = pixmap;
    return picture;
}

Picture Picture::fromIcon(const QIcon &icon, QSize size)
{
    const QList<QSize> sizes = icon.availableSizes();
    return fromPixmap(icon.pixmap(sizes.isEmpty() ? size : sizes.first()));
}
