// zemblar-artwork <folder>
// Draws the program's own pictures and writes them as the components carry
// them (components/art/): the tip popup's close icon and picture, the about
// box's picture and its animation, "Group.ico" in the stored form of the
// file storage, and the application icon at each desktop size. Run it by
// hand when a drawing changes and commit the result.

#include "tools/artwork/ArtworkPainter.h"
#include "tools/artwork/GifWriter.h"
#include "tools/artwork/IcoWriter.h"

#include "components/TkvFileData.h"
#include "storage/DeviceIo.h"
#include "storage/EStreamError.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The animation must read back frame for frame as written.
bool readsBack(const QByteArray &gif, const QList<QImage> &frames)
{
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "GIF");
    for (const QImage &frame : frames) {
        if (reader.read().convertToFormat(QImage::Format_RGB32) != frame.convertToFormat(QImage::Format_RGB32))
            return false;
    }
    return true;
}

QByteArray groupIconData(const QByteArray &ico)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("Group.ico"));
    DeviceIo::writeFile(path, ico);
    TkvFileData item;
    item.SetFilename(path);
    return item.WriteData();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemblar-artwork <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "zemblar-artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    GifWriter animation;
    for (int frame = 0; frame < ArtworkPainter::AboutFrames; ++frame)
        animation.addFrame(ArtworkPainter::aboutPicture(frame), frame == ArtworkPainter::AboutFrames - 1 ? 2400 : 220);
    const QByteArray gif = animation.finish();
    if (!readsBack(gif, animation.indexedFrames())) {
        std::fprintf(stderr, "zemblar-artwork: the animation does not read back\n");
        return 1;
    }

    try {
        const QByteArray closeIcon = IcoWriter::write(ArtworkPainter::closeIcon());
        DeviceIo::writeFile(folder.filePath(QStringLiteral("TipClose.ico")), closeIcon);
        DeviceIo::writeFile(folder.filePath(QStringLiteral("Group.ico.data")),
                            groupIconData(IcoWriter::write(ArtworkPainter::groupIcon())));
        DeviceIo::writeFile(folder.filePath(QStringLiteral("Tip.png")), png(ArtworkPainter::emblem(32)));
        DeviceIo::writeFile(folder.filePath(QStringLiteral("About.png")), png(ArtworkPainter::aboutPicture()));
        DeviceIo::writeFile(folder.filePath(QStringLiteral("About.gif")), gif);
        // The application icon at the sizes desktops look for.
        for (int side : {16, 24, 32, 48, 64, 128, 256})
            DeviceIo::writeFile(folder.filePath(QStringLiteral("Zemblar-%1.png").arg(side)), png(ArtworkPainter::emblem(side)));
    } catch (const EStreamError &error) {
        std::fprintf(stderr, "zemblar-artwork: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
