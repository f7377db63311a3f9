#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>

// A label that can show one picture of an image list before its text.
class TkvCustomLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TkvCustomLabel(QWidget *parent = nullptr);

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    const QList<QPixmap> &Images() const { return FImages; }
    void SetImages(const QList<QPixmap> &images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);

    // Sets the text; an auto-sized label takes the size of its text and picture.
    void SetCaption(const QString &caption);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    // Empties the caption; with bValue also drops the picture.
    virtual void Clear(bool bValue);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap *Image() const;
    int ImageSpace() const;

    QString FAbout;
    QList<QPixmap> FImages;
    int FImageIndex = -1;
    bool FAutoSize = false;
};
