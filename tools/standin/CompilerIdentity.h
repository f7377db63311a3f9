#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Which compiler the stand-in plays. The platform comes from the program's own
// file name (DCC32 -> Win32, DCC64 -> Win64, DCCOSX -> OSX, anything else Win32);
// the version, product name and copyright line from an optional "standin.ini"
// beside the program:
//
//     version=15.0
//     product=Borland Delphi
//     copyright=Copyright (c) 1983,2002 Borland Software Corporation
//
// Every key is optional. Without a version the stand-in is version 23.0. Versions
// before 16 print their banner and messages the old way (no message numbers).
class CompilerIdentity
{
public:
    enum class Platform { Win32, Win64, OSX };

    static constexpr const char *IniFileName = "standin.ini";
    static constexpr const char *DefaultVersion = "23.0";

    // For the program at `programPath` (its folder is searched for standin.ini).
    static CompilerIdentity forProgram(const QString &programPath);
    static Platform platformOfProgram(const QString &programPath);

    CompilerIdentity(Platform platform, const QString &iniText);

    Platform platform() const { return m_platform; }
    QString version() const { return m_version; }
    double versionNumber() const { return m_versionNumber; }
    // Messages carry numbers ("Error: E2003 ...") from version 16 on.
    bool numberedMessages() const { return m_versionNumber >= 16; }

    QStringList banner() const;
    // "Unit1.pas(25) Warning: W1000 text", without the number for old versions.
    // An empty location gives a line that starts with the kind.
    QString message(const QString &location, const QString &kind, const QString &code, const QString &text) const;
    // The conditional symbols the compiler defines before reading a file.
    QSet<QString> predefinedSymbols() const;

private:
    void readIni(const QString &text);

    Platform m_platform;
    QString m_version = QLatin1String(DefaultVersion);
    double m_versionNumber = 23.0;
    QString m_product;
    QString m_copyright;
};
