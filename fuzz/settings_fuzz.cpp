// Settings files: arbitrary bytes are loaded (as text, or through a file once
// in a while), read through every getter, saved and loaded again. After one
// save the format must be stable: saving what was reloaded gives the same bytes.
#include "platform/CodePageSettings.h"
#include "platform/EConvertError.h"
#include "platform/TextFileCodec.h"
#include "storage/TkvIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QTemporaryDir &scratch()
{
    // Every save is synced to disk; a memory-backed folder keeps that cheap.
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static const QTemporaryDir dir(base + QStringLiteral("/settings_fuzz-XXXXXX"));
    if (!dir.isValid())
        __builtin_trap();
    return dir;
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        __builtin_trap();
}

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

template <typename Read>
void tryRead(Read read)
{
    try {
        read();
    } catch (const EConvertError &) {
    }
}

void readEverything(const TkvIniFile &ini)
{
    for (int i = 0; i < ini.Count(); ++i) {
        const TkvIniSection *section = ini.Sections(i);
        if (ini.GetSectionIndex(section->Section()) > i)
            __builtin_trap();
        for (int j = 0; j < section->Count(); ++j) {
            const QString ident = section->Items(j).Ident;
            if (section->GetIdentIndex(ident) > j)
                __builtin_trap();
            tryRead([&] { section->GetIniValueInteger(ident); });
            tryRead([&] { section->GetIniValueBoolean(ident); });
            tryRead([&] { section->GetIniValueInt64(ident); });
            tryRead([&] { section->GetIniValueFloat(ident); });
            tryRead([&] { ini.ReadInteger(section->Section(), ident, 0); });
            tryRead([&] { ini.ReadFloat(section->Section(), ident, 0.5); });
        }
    }
}

// Every name and text of the file survives encoding unchanged; otherwise
// replaced characters may merge names that were distinct.
bool representable(const TkvIniFile &ini)
{
    QString all;
    for (int i = 0; i < ini.Count(); ++i) {
        all += ini.Sections(i)->ToString();
        all += u'\n';
    }
    return TextFileCodec::decode(TextFileCodec::encode(all)) == all;
}

// Saves, reloads, and returns the bytes that were saved.
QByteArray saveAndReload(const TkvIniFile &ini, TkvIniFile &reloaded, const QString &fileName)
{
    QFile::remove(fileName);
    ini.SaveToFile(fileName);
    reloaded.SetAutoSave(false);
    reloaded.LoadFromFile(fileName);
    return readBytes(fileName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int pages[] = {65001, 1252, 936};
    const uint8_t control = data[0];
    CodePageSettings::setAnsiCodePage(pages[control % 3]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QTemporaryDir &dir = scratch();

    TkvIniFile ini;
    ini.SetAutoSave(false);
    if ((control & 0xF0) == 0) {
        const QString input = dir.filePath(QStringLiteral("in.ini"));
        writeBytes(input, bytes);
        ini.LoadFromFile(input);
        if (ini.Filename() != input)
            __builtin_trap();
    } else {
        ini.LoadFromText(TextFileCodec::decode(bytes));
    }
    readEverything(ini);

    TkvIniFile second, third, fourth;
    saveAndReload(ini, second, dir.filePath(QStringLiteral("1.ini")));
    if (representable(ini)) {
        // Sections with entries come back with all their entries; empty ones vanish.
        int kept = 0;
        for (int i = 0; i < ini.Count(); ++i) {
            const TkvIniSection *section = ini.Sections(i);
            if (section->Count() == 0)
                continue;
            if (kept >= second.Count() || second.Sections(kept)->ToString() != section->ToString())
                __builtin_trap();
            ++kept;
        }
        if (kept != second.Count())
            __builtin_trap();
    }

    const QByteArray secondBytes = saveAndReload(second, third, dir.filePath(QStringLiteral("2.ini")));
    const QByteArray thirdBytes = saveAndReload(third, fourth, dir.filePath(QStringLiteral("3.ini")));
    if (secondBytes != thirdBytes)
        __builtin_trap();
    return 0;
}
