#pragma once

#include <QByteArray>
#include <QString>

// Where TkvBass takes the sound library from: a file (the default, beside the
// program) or, with EnabledStream, bytes carried by the program.
class TkvBassDll
{
public:
    TkvBassDll();

    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &value) { FFilename = value; }
    bool EnabledStream() const { return FEnabledStream; }
    void SetEnabledStream(bool value) { FEnabledStream = value; }
    const QByteArray &Stream() const { return FStream; }
    void SetStream(const QByteArray &value) { FStream = value; }

    // The library's file name on this platform: "libbass.so" or "bass.dll".
    static QString LibraryName();
    // The program's folder with a trailing separator.
    static QString ProgramFolder();

private:
    QString FFilename;
    bool FEnabledStream = false;
    QByteArray FStream;
};
