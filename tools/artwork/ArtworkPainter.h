#pragma once

#include <QImage>

// Draws the program's own pictures.
class ArtworkPainter
{
public:
    static constexpr int AboutWidth = 145;
    static constexpr int AboutHeight = 208;
    static constexpr int AboutFrames = 12;

    // 16 × 16, for the tip popup's close button.
    static QImage closeIcon();
    // 16 × 16, drawn in front of group entries.
    static QImage groupIcon();
    // The program's emblem, a square of the given side.
    static QImage emblem(int side);
    // The about box's picture; frame 0 .. AboutFrames - 1 of its animation, the
    // last frame being the still picture.
    static QImage aboutPicture(int frame = AboutFrames - 1);
};
