/*
 * A text pane whose palette comes from Skins::LogPalette with its own text colour, reapplied when
 * that colour or the application palette changes.
 */
#include "app/windows/CodePane.h"

#include "app/windows/Skins.h"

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
    // The base class handles the event first, so this palette is set on top of the new application
    // one.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        ApplyColors();
    return handled;
}

void CodePane::ApplyColors()
{
    setPalette(Skins::LogPalette(this, m_textColor));
}
