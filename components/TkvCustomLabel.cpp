/*
 * Puts an optional picture from an image list before a QLabel's text. Image picks the indexed
 * pixmap or none, and ImageSpace reserves its width plus 2 pixels. sizeHint and paintEvent both
 * use ImageSpace, so the measured and the painted layout agree.
 */
#include "components/TkvCustomLabel.h"

#include <QPainter>
#include <QStyle>

TkvCustomLabel::TkvCustomLabel(QWidget *parent) : QLabel(parent), FAbout(QStringLiteral(u"关于."))
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(width(), 20);
}

void TkvCustomLabel::SetImages(const QList<QPixmap> &images)
{
    FImages = images;
    updateGeometry();
    update();
}

void TkvCustomLabel::SetImageIndex(int index)
{
    if (index == FImageIndex)
        return;
    FImageIndex = index;
    // An auto-sized label refits because the picture changes the size hint.
    if (FAutoSize)
        adjustSize();
    updateGeometry();
    update();
}

void TkvCustomLabel::SetCaption(const QString &caption)
{
    setText(caption);
    if (FAutoSize)
        adjustSize();
}

void TkvCustomLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    if (FAutoSize)
        adjustSize();
}

void TkvCustomLabel::Clear(bool bValue)
{
    SetCaption(QString());
    if (bValue)
        SetImageIndex(-1);
}

const QPixmap *TkvCustomLabel::Image() const
{
    // Any index outside the list, including the default -1, means no picture.
    return FImageIndex >= 0 && FImageIndex < FImages.size() ? &FImages[FImageIndex] : nullptr;
}

int TkvCustomLabel::ImageSpace() const
{
    const QPixmap *image = Image();
    return image ? image->width() + 2 : 0;
}

QSize TkvCustomLabel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    const QPixmap *image = Image();
    // For example, text of 50 × 16 with a 16 × 16 picture gives 50 + 18 = 68 by 16.
    return QSize(text.width() + ImageSpace(), image ? std::max(text.height(), image->height()) : text.height());
}

void TkvCustomLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap *image = Image();
    if (!image) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    // The picture is centred vertically; the text is drawn in the remaining area, shifted right by
    // ImageSpace.
    painter.drawPixmap(area.left(), area.top() + (area.height() - image->height()) / 2, *image);
    style()->drawItemText(&painter, area.adjusted(ImageSpace(), 0, 0, 0), int(alignment()), palette(), isEnabled(),
                          text(), foregroundRole());
}
