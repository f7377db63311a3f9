/*
 * Each key is rendered to text as soon as it is created, with its values sorted and a time that
 * rises by one per key, and its path is kept beside the text. generate adds the version keys, then
 * filler keys until the header plus the rendered text reach the target, then sorts the rendered
 * keys into tree order and joins them after the header, so no key is rendered twice.
 */
#pragma once

// Builds a large user.reg in Wine's own format: the keys of eleven Delphi
// versions, each with its Known Packages, library paths and reopen lists,
// plus unrelated keys until the file reaches the wanted size. Keys come in
// Wine's save order, values sorted by name. Header-only so that benchmarks and
// tests can share it.

#include "platform/RegistryPath.h"
#include "platform/WineRegistryEscape.h"
#include "platform/WineRegistryFile.h"
#include "platform/WineRegistryValueLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace UserRegGenerator {

struct Options
{
    // With the default, the eleven versions hold 22,000 Known Packages values between them.
    int packagesPerVersion = 2000;
    // 20 << 20 is 20,971,520 bytes; filler keys are added until the file reaches at least this
    // size.
    qsizetype targetBytes = 20 << 20;
};

// Registry keys of the eleven versions, Delphi 7 to XE5.
inline QStringList delphiVersionKeys()
{
    return {QStringLiteral("Software\\Borland\\Delphi\\7.0"),      QStringLiteral("Software\\Borland\\BDS\\3.0"),
            QStringLiteral("Software\\Borland\\BDS\\4.0"),         QStringLiteral("Software\\Borland\\BDS\\5.0"),
            QStringLiteral("Software\\CodeGear\\BDS\\6.0"),        QStringLiteral("Software\\CodeGear\\BDS\\7.0"),
            QStringLiteral("Software\\Embarcadero\\BDS\\8.0"),     QStringLiteral("Software\\Embarcadero\\BDS\\9.0"),
            QStringLiteral("Software\\Embarcadero\\BDS\\10.0"),    QStringLiteral("Software\\Embarcadero\\BDS\\11.0"),
            QStringLiteral("Software\\Embarcadero\\BDS\\12.0")};
}

inline QString knownPackageName(int version, int index)
{
    // The version fills both %1 places and the index is padded to four digits: version 3, index 12
    // gives C:\Components\Vendor3\Bin\Package0012_3.bpl.
    return QStringLiteral("C:\\Components\\Vendor%1\\Bin\\Package%2_%1.bpl").arg(version).arg(index, 4, 10, QChar(u'0'));
}

inline RegistryValue stringValue(const QString &text)
{
    // The extra code unit stays zero and is kept as the terminating NUL: "ab" becomes six bytes, a
    // 0 b 0 0 0.
    QByteArray bytes((text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return RegistryValue{RegistryValue::Sz, bytes};
}

inline RegistryValue dwordValue(quint32 number)
{
    QByteArray bytes(4, '\0');
    // The number is stored little-endian, so 5 becomes the bytes 05 00 00 00.
    qToLittleEndian<quint32>(number, bytes.data());
    return RegistryValue{RegistryValue::Dword, bytes};
}

using Values = std::vector<std::pair<QString, RegistryValue>>;

inline void appendKey(QByteArray &out, const QString &path, Values values, quint64 fileTime)
{
    // values is taken by value, so sorting by RegistryPath::compareNames reorders this key's own
    // copy.
    std::sort(values.begin(), values.end(),
              [](const auto &a, const auto &b) { return RegistryPath::compareNames(a.first, b.first) < 0; });
    out += "\n[";
    bool first = true;
    // Each component is escaped separately and the separators are written as two backslashes, so
    // Software\Borland becomes [Software\\Borland].
    for (QStringView component : QStringView(path).tokenize(u'\\')) {
        if (!first)
            out += "\\\\";
        first = false;
        WineRegistryEscape::append(out, component, '[', ']');
    }
    // fileTime counts 100-nanosecond ticks; minus the offset and divided by ten million it gives
    // whole seconds for the bracket line, while #time= keeps the raw count in hex:
    // 133444736000000000 gives 1700000000.
    out += "] " + QByteArray::number((fileTime - 116444736000000000ULL) / 10000000ULL) + "\n#time="
        + QByteArray::number(fileTime, 16) + "\n";
    for (const auto &[name, value] : values)
        out += WineRegistryValueLine::format(name, value);
}

inline QByteArray generate(const Options &options = Options())
{
    struct Key
    {
        QString path;
        QByteArray text;
    };
    std::vector<Key> keys;
    // Each add passes the current value and then bumps it, so every key gets a distinct time one
    // tick after the previous one.
    quint64 fileTime = 133444736000000000ULL;
    qsizetype size = 0;
    const auto add = [&](const QString &path, Values values) {
        QByteArray text;
        appendKey(text, path, std::move(values), fileTime++);
        size += text.size();
        keys.push_back({path, std::move(text)});
    };

    const QStringList versions = delphiVersionKeys();
    for (int v = 0; v < versions.size(); ++v) {
        const QString root = versions[v];
        add(root, {{QStringLiteral("RootDir"), stringValue(QStringLiteral("C:\\Program Files\\Delphi %1").arg(v))},
                   {QStringLiteral("App"), stringValue(QStringLiteral("C:\\Program Files\\Delphi %1\\Bin\\bds.exe").arg(v))},
                   {QStringLiteral("Version"), stringValue(QString::number(v + 7))}});
        Values packages;
        for (int i = 0; i < options.packagesPerVersion; ++i)
            packages.push_back({knownPackageName(v, i), stringValue(QStringLiteral("Component package %1 \u00e9dition").arg(i))});
        add(root + QStringLiteral("\\Known Packages"), std::move(packages));
        add(root + QStringLiteral("\\Library"),
            {{QStringLiteral("Search Path"), stringValue(QStringLiteral("$(BDS)\\Lib;$(BDS)\\Imports;C:\\Components"))},
             {QStringLiteral("Browsing Path"), stringValue(QStringLiteral("$(BDS)\\Source\\Win32"))}});
        Values closed;
        for (int i = 0; i < 10; ++i)
            closed.push_back({QStringLiteral("File_%1").arg(i), stringValue(QStringLiteral("C:\\Projects\\P%1\\Project%1.dpr,0,0").arg(i))});
        add(root + QStringLiteral("\\Closed Projects"), std::move(closed));
    }

    const QByteArray header = WineRegistryFile::newFileHeader(true);
    // The size is checked before each filler key, so the result overshoots the target by at most
    // one key, and no filler is added if the version keys already reach it.
    for (int n = 0; header.size() + size < options.targetBytes; ++n) {
        // n % 97 spreads the applications over 97 vendor keys; n = 100 gives Vendor3, Application
        // 100 and a Blob of 48 + 36 = 84 bytes, each equal to char(100).
        add(QStringLiteral("Software\\Vendor%1\\Application %2\\Settings").arg(n % 97).arg(n),
            {{QStringLiteral("Name"), stringValue(QStringLiteral("Unrelated setting %1 \"quoted\" \u4e2d").arg(n))},
             {QStringLiteral("Count"), dwordValue(quint32(n))},
             {QStringLiteral("Blob"), RegistryValue{RegistryValue::Binary, QByteArray(48 + n % 64, char(n))}},
             {QStringLiteral("Path"), stringValue(QStringLiteral("C:\\Users\\user\\AppData\\Roaming\\Vendor%1\\cache").arg(n))}});
    }
    // Keys were created version by version and then filler, not in tree order, so the rendered
    // texts are sorted by path once at the end.
    std::sort(keys.begin(), keys.end(),
              [](const Key &a, const Key &b) { return RegistryPath::compareTreeOrder(a.path, b.path) < 0; });

    QByteArray out = header;
    out.reserve(header.size() + size);
    for (const Key &key : keys)
        out += key.text;
    return out;
}

} // namespace UserRegGenerator
