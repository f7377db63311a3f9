#include "app/windows/CodePane.h"

#include "app/windows/Skins.h"

#include <QApplication>
#include <QEvent>

CodePane::CodePane(const QString &name, QWidget *parent) : QPlainTextEdit(parent), m_textColor(Qt::white)
{
    setObjectName(name);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    ApplyColors();
}

void CodePane::SetTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    ApplyColors();
}

bool CodePane::event(QEvent *event)
{
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        ApplyColors();
    return handled;
}

void CodePane::ApplyColors()
{
    QPalette p = QApplication::palette(this);
    p.setColor(QPalette::Base, Skins::LogBase());
    p.setColor(QPalette::Text, m_textColor);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, Skins::LogBase());
        p.setColor(group, QPalette::Text, m_textColor);
    }
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}
