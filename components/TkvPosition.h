#pragma once

// Where the tip popup appears on the screen's work area.
enum TkvPosition { PoDesktopCenter, PoRightTop, PoRightBottom, PoLeftTop, PoLeftBottom, PoCustom };
