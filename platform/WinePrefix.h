#pragma once

#include <QString>

// Where the user's Wine prefix is: $WINEPREFIX, or ~/.wine when unset.
class WinePrefix
{
public:
    static QString path();
};
