#pragma once

#include "components/TkvGradientColorStyle.h"

#include <QColor>
#include <QImage>
#include <QSize>

// The tip popup's gradient backgrounds, colour by colour as the form draws
// them: 256 bands (vertical, top to bottom), 256 strips (horizontal, left to
// right), or 156 shrinking ellipses from the start colour outside to the stop
// colour in the middle.
class TipGradient
{
public:
    // a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
    static int MulDiv(int a, int b, int c);
    // Step i of a blend that reaches `stop` at step `last`, channel by channel.
    static QColor Blend(const QColor &start, const QColor &stop, int i, int last);
    // The background of the given size; a null image for gcsDefault (the window
    // colour shows) or an empty size.
    static QImage Render(TkvGradientColorStyle style, const QColor &start, const QColor &stop, QSize size);

private:
    static void bands(QImage &image, const QColor &start, const QColor &stop, Qt::Orientation across);
    static void ellipses(QImage &image, const QColor &start, const QColor &stop);
};
