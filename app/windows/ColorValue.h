#pragma once

#include <QColor>

// A colour value as settings and the option fields hold it (red in the low
// byte, then green, then blue) and back.
QColor ColorOfValue(int Value);
int ValueOfColor(const QColor &Color);
