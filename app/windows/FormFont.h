#pragma once

#include <QFont>

// The windows' font, Tahoma 8 pt, falling back to the nearest installed sans
// serif and, for Chinese text, to the CJK font.
QFont FormFont();
