#include "app/windows/FormFont.h"

#include <QStringList>

QFont FormFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QColor ColorOfValue(int Value)
{
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

int ValueOfColor(const QColor &Color)
{
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}
