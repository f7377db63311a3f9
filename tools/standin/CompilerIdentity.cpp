/*
 * Decides which compiler to imitate and shapes its output to match. forProgram finds the ini file
 * beside the program, decodes it, and passes it to the constructor together with the platform read
 * from the program's file name. readIni then lays the ini's key=value lines over the defaults.
 * banner, message and predefinedSymbols build their text from the platform and version number.
 * numberedMessages switches between the old style and the version-16 style.
 */
#include "CompilerIdentity.h"

#include "platform/TextFileCodec.h"
#include "tools/standin/FolderIndex.h"

#include <QFile>
#include <QFileInfo>

CompilerIdentity CompilerIdentity::forProgram(const QString &programPath)
{
    QString iniText;
    // When findFile returns an empty path, nothing is read and iniText stays empty, so every
    // default is kept.
    const QString ini = FolderIndex().findFile(QFileInfo(programPath).absolutePath(), QLatin1String(IniFileName));
    QFile file(ini);
    if (!ini.isEmpty() && file.open(QIODevice::ReadOnly))
        iniText = TextFileCodec::decode(file.readAll());
    return CompilerIdentity(platformOfProgram(programPath), iniText);
}

CompilerIdentity::Platform CompilerIdentity::platformOfProgram(const QString &programPath)
{
    // The base name is lower-cased and only its prefix is tested. So "DCC64.EXE" and "dcc64x" are
    // both Win64, and "dcc32" falls through to Win32.
    const QString name = QFileInfo(programPath).completeBaseName().toLower();
    if (name.startsWith(QLatin1String("dccosx")))
        return Platform::OSX;
    if (name.startsWith(QLatin1String("dcc64")))
        return Platform::Win64;
    return Platform::Win32;
}

CompilerIdentity::CompilerIdentity(Platform platform, const QString &iniText) : m_platform(platform)
{
    readIni(iniText);
}

void CompilerIdentity::readIni(const QString &text)
{
    // Lines are split on '\n' only. trimmed() then strips the '\r' of CR LF files.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips comment lines, lines without '=', and lines that start with '=' (an empty key).
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        // Keys are not case-sensitive. A key that appears again overwrites the earlier value.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        bool ok = false;
        if (key == QLatin1String("version")) {
            const double number = value.toDouble(&ok);
            // A non-numeric or non-positive version is ignored and the earlier value is kept. The
            // text is kept as written, so "15" prints as "15" while the number is 15.
            if (ok && number > 0) {
                m_version = value;
                m_versionNumber = number;
            }
        } else if (key == QLatin1String("product")) {
            m_product = value;
        } else if (key == QLatin1String("copyright")) {
            m_copyright = value;
        }
    }
}

QStringList CompilerIdentity::banner() const
{
    // Indexed by the Platform enum, so this order must match the enum's order: Win32, Win64, OSX.
    static const char *const platformNames[] = {"Win32", "Win64", "Mac OS X"};
    QString product = m_product;
    // An empty product from the ini gets the default too, not just a missing key.
    if (product.isEmpty()) {
        product = numberedMessages()
                      ? QStringLiteral("Embarcadero Delphi for %1 compiler").arg(QLatin1String(platformNames[int(m_platform)]))
                      : QStringLiteral("Borland Delphi");
    }
    QString copyright = m_copyright;
    if (copyright.isEmpty()) {
        copyright = numberedMessages() ? QStringLiteral("Copyright (c) 1983,2011 Embarcadero Technologies, Inc.")
                                       : QStringLiteral("Copyright (c) 1983,2002 Borland Software Corporation");
    }
    const QString word = numberedMessages() ? QStringLiteral("version") : QStringLiteral("Version");
    return {product + QLatin1Char(' ') + word + QLatin1Char(' ') + m_version, copyright};
}

QString CompilerIdentity::message(const QString &location, const QString &kind, const QString &code,
                                  const QString &text) const
{
    // "Unit1.pas(3)" becomes "Unit1.pas(3) Error: ..."; an empty location starts directly with the
    // kind.
    QString line = location.isEmpty() ? QString() : location + QLatin1Char(' ');
    line += kind + QStringLiteral(": ");
    // Before version 16 the code is dropped even when one is given.
    if (numberedMessages() && !code.isEmpty())
        line += code + QLatin1Char(' ');
    return line + text;
}

QSet<QString> CompilerIdentity::predefinedSymbols() const
{
    QSet<QString> symbols;
    // VER plus the version times ten: 23.0 gives VER230, 15.0 gives VER150.
    symbols.insert(QStringLiteral("VER%1").arg(qRound(m_versionNumber * 10)));
    // These thresholds use the parsed version number, so a version such as 14.5 counts as 14 or
    // later.
    if (m_versionNumber >= 14)
        symbols.insert(QStringLiteral("CONDITIONALEXPRESSIONS"));
    if (m_versionNumber >= 20)
        symbols.insert(QStringLiteral("UNICODE"));
    switch (m_platform) {
    case Platform::Win32:
        symbols += {QStringLiteral("MSWINDOWS"), QStringLiteral("WIN32"), QStringLiteral("CPU386"), QStringLiteral("CPUX86")};
        break;
    case Platform::Win64:
        symbols += {QStringLiteral("MSWINDOWS"), QStringLiteral("WIN64"), QStringLiteral("CPUX64")};
        break;
    case Platform::OSX:
        symbols += {QStringLiteral("MACOS"), QStringLiteral("MACOS32"), QStringLiteral("POSIX"), QStringLiteral("CPU386"), QStringLiteral("CPUX86")};
        break;
    }
    return symbols;
}
