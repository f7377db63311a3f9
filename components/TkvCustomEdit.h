#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

// A flat single-line edit: a one-pixel line of BorderColor instead of the
// style's frame. Tag tells several edits that share one handler apart.
class TkvCustomEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr QRgb DefaultBorderColor = 0xCECECE;

    explicit TkvCustomEdit(QWidget *parent = nullptr);

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &color);
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    // Select the whole text when the edit takes the focus (not on a click).
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString FAbout;
    QColor FBorderColor;
    int FTag = 0;
    bool FAutoSelect = true;
};
