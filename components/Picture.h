#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// A picture as the components keep it: the image, and the encoded bytes it was
// read from when it came from a file or from data, so that a GIF can still be
// animated. An empty picture has neither.
class Picture
{
public:
    Picture() = default;

    // Empty when Qt cannot read the data as a picture.
    static Picture fromData(const QByteArray &data);
    // Empty when the file cannot be read or holds no picture.
    static Picture fromFile(const QString &fileName);
    static Picture fromPixmap(const QPixmap &pixmap);
    // The icon's first size, or `size` when it has no fixed sizes.
    static Picture fromIcon(const QIcon &icon, QSize size = QSize(32, 32));

    bool isEmpty() const { return m_pixmap.isNull(); }
    // The graphic's size in pixels; 0 × 0 when empty.
    QSize size() const { return isEmpty() ? QSize(0, 0) : m_pixmap.deviceIndependentSize().toSize(); }
    const QPixmap &pixmap() const { return m_pixmap; }
    const QByteArray &data() const { return m_data; }
    // GIF data starts with "GI" ("GIF87a", "GIF89a").
    bool isGif() const { return m_data.startsWith("GI"); }

private:
    QPixmap m_pixmap;
    QByteArray m_data;
};
