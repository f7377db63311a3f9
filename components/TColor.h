#pragma once

#include <QColor>
#include <QString>

// Colours as form files and the main window's settings give them: 0x00BBGGRR,
// red in the low byte, green in the middle, blue in the high byte.
class TColor
{
public:
    static QColor toQColor(quint32 value)
    {
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    }
    static quint32 fromQColor(const QColor &color)
    {
        return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    }
    // A label's own colours as a style sheet, so that the program's style sheet
    // cannot override them; an invalid background leaves the parent showing.
    static QString labelStyleSheet(const QColor &text, const QColor &background = QColor())
    {
        const QString fill = background.isValid() ? background.name() : QStringLiteral("transparent");
        return QStringLiteral("color: %1; background: %2;").arg(text.name(), fill);
    }
};
