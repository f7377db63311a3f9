#pragma once

#include <QPixmap>

// The seven built-in glyphs of the edit's right button, drawn in code: each is
// 20 x 10 pixels holding two 10 x 10 pictures side by side, the normal one and
// a grey one for the disabled button, on a transparent background.
// 0 ellipsis, 1 red cross, 2 blue check mark, 3 black down triangle,
// 4 magnifying glass, 5 closed yellow folder, 6 open folder.
class KvButtonGlyphs
{
public:
    static constexpr int Count = 7;
    static constexpr int Size = 10;

    // A new 20 x 10 glyph; a number out of range gives an empty pixmap.
    static QPixmap LoadButtonGlyph(int n);
};
