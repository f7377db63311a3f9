#pragma once

#include "components/TTextLayout.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

// A transparent multi-line text label that sizes itself to exactly its lines.
// Disabled, it draws its text engraved: once one pixel down and right in the
// palette's light colour, then in place in its dark colour.
class TkvLabelText : public QWidget
{
    Q_OBJECT

public:
    explicit TkvLabelText(QWidget *parent = nullptr);

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }

    const QStringList &Lines() const { return FLines; }
    void SetLines(const QStringList &value);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter; mirrored right to left.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    // The text colour (the palette's window-text colour until set).
    QColor FontColor() const;
    void SetFontColor(const QColor &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Draws the lines into `rect` with Qt text flags; with `measure` only
    // measures them and returns the rectangle they need.
    virtual QRect DoDrawText(QPainter *painter, const QRect &rect, int flags, bool measure) const;

private:
    QString text() const;
    int drawFlags() const;
    int lineHeight() const;
    void AdjustBounds();

    QString FAbout;
    QStringList FLines;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    QColor m_fontColor;
};
