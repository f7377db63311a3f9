#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads resources out of a Windows PE image (PE32 or PE32+) as plain data: the
// file is never loaded or run. Every offset and size taken from the image is
// checked against the data, so a damaged or foreign file gives an empty result.
class PeResourceReader
{
public:
    static constexpr quint16 RtRcData = 10;
    // How much of the description resource a package's reader looks at.
    static constexpr int MaxDescriptionBytes = 250;

    // The description a built package carries: the RCDATA resource "DESCRIPTION"
    // (first language), at most its first 250 bytes read as UTF-16 up to the first NUL.
    static QString readDescription(const QByteArray &image);
    // The same for a file on the host; empty when it is not a readable regular file.
    static QString readDescription(const QString &fileName);

    // The machine type in the image's file header (0x14C x86, 0x8664 x64);
    // empty when the data is no PE image. The file variant reads only its headers.
    static std::optional<quint16> readMachine(const QByteArray &image);
    static std::optional<quint16> readMachine(const QString &fileName);

    // The data of the resource with the numeric type `typeId` and the name `name`
    // (compared without regard to case, as Windows does), first language. A null
    // QByteArray when the image has no such resource or is malformed.
    static QByteArray findResource(const QByteArray &image, quint16 typeId, const QString &name);
};
