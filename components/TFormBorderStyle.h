#pragma once

// Border styles of a window. The tip popup rounds its corners with bsNone,
// draws a two-pixel frame with bsSingle, and does neither with the others.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
