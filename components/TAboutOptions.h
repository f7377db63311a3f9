#pragma once

#include <QFlags>

// What the about box shows besides its text.
enum TAboutOption { aoImage = 0x1, aoWebLink = 0x2 };
Q_DECLARE_FLAGS(TAboutOptions, TAboutOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAboutOptions)
