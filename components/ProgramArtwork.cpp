/*
 * Reads the program's embedded artwork from Qt resources and returns it as raw bytes, Picture
 * values or an icon. GroupIcon loads a fresh temporary storage, so the icon is decoded the way the
 * main window's stored file is.
 */
#include "components/ProgramArtwork.h"

#include "components/TkvDfmFileStorage.h"

#include <QFile>

QByteArray ProgramArtwork::resource(const char *name)
{
    QFile file(QStringLiteral(":/zemblar/art/") + QLatin1String(name));
    // A missing resource gives empty bytes, which fromData turns into an empty picture.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ProgramArtwork::TipCloseIcon()
{
    return resource("TipClose.ico");
}

Picture ProgramArtwork::TipPicture()
{
    return Picture::fromData(resource("Tip.png"));
}

Picture ProgramArtwork::AboutPicture()
{
    return Picture::fromData(resource("About.png"));
}

Picture ProgramArtwork::AboutAnimation()
{
    return Picture::fromData(resource("About.gif"));
}

QByteArray ProgramArtwork::GroupIconData()
{
    return resource("Group.ico.data");
}

void ProgramArtwork::LoadMainFormFiles(TkvDfmFileStorage &storage)
{
    // As a stored form is read: the bare name first, then the data.
    TkvFileData &item = storage.Items().Add();
    item.SetFilename(QStringLiteral("Group.ico"));
    item.SetTag(0);
    item.ReadData(GroupIconData());
}

QIcon ProgramArtwork::GroupIcon()
{
    TkvDfmFileStorage storage;
    LoadMainFormFiles(storage);
    return storage.Items().Items(0).GetIcon();
}
