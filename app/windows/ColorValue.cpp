/*
 * Converts between QColor and an int with red in its low byte; 0x0000FF is pure red.
 */
#include "app/windows/ColorValue.h"

QColor ColorOfValue(int Value)
{
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

int ValueOfColor(const QColor &Color)
{
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}
