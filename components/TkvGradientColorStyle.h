#pragma once

// How the tip popup paints its background.
enum TkvGradientColorStyle { gcsVertical, gcsHorizontal, gcsElliptic, gcsDefault };
