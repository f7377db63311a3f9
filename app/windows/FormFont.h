#pragma once

#include <QColor>
#include <QFont>

// The windows' font, Tahoma 8 pt, falling back to the nearest installed sans
// serif and, for Chinese text, to the CJK font.
QFont FormFont();

// A colour value as settings and the option fields hold it (red in the low
// byte, then green, then blue) and back.
QColor ColorOfValue(int Value);
int ValueOfColor(const QColor &Color);
