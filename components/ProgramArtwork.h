#pragma once

#include "components/Picture.h"

#include <QByteArray>
#include <QIcon>

class TkvDfmFileStorage;

// The pictures the program carries for its components (drawn by
// tools/artwork, kept as resources under :/zemblar/art/).
class ProgramArtwork
{
public:
    // The tip popup's built-in close icon: a 16 × 16 32-bit .ico file.
    static QByteArray TipCloseIcon();
    // The program's emblem, 32 × 32, for the tip popup's picture.
    static Picture TipPicture();
    // The about box's picture, 145 × 208, and the same as an animated GIF.
    static Picture AboutPicture();
    static Picture AboutAnimation();

    // The stored "Data" of the main window's "Group.ico" (see TkvFileData).
    static QByteArray GroupIconData();
    // Adds the main window's one stored file, "Group.ico" with Tag 0, as item
    // Count of the storage.
    static void LoadMainFormFiles(TkvDfmFileStorage &storage);
    // The 16 × 16 icon drawn in front of group entries, read back through a
    // storage loaded as above.
    static QIcon GroupIcon();

private:
    static QByteArray resource(const char *name);
};
