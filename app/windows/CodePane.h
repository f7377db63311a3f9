#pragma once

#include <QColor>
#include <QPlainTextEdit>

// A pane of compiler text: the log and the compiler-option editors. Whatever
// the style, it keeps a dark background (Skins::LogBase) that the log's
// colours are made for, its own text colour, and a selection that stays as
// visible when the pane has no focus.
class CodePane : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CodePane(const QString &name, QWidget *parent = nullptr);

    QColor TextColor() const { return m_textColor; }
    void SetTextColor(const QColor &color);

protected:
    bool event(QEvent *event) override;

private:
    void ApplyColors();

    QColor m_textColor;
};
