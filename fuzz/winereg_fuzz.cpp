// Parses arbitrary bytes as a Wine registry file. Whatever the input, reading
// must not crash; a file that parsed cleanly must serialise to the very same
// bytes, and an edit of it must give a clean file that reads the edit back.
#include "platform/WineRegistryFile.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    WineRegistryFile file(input);
    const QByteArray serialized = file.serialize();
    if (serialized != input)
        std::abort();

    // Read some values of the first keys named in the input.
    int keys = 0;
    for (qsizetype pos = input.indexOf('['); pos >= 0 && keys++ < 16; pos = input.indexOf('[', pos + 1)) {
        const qsizetype end = input.indexOf(']', pos);
        if (end < 0)
            break;
        const QString path = QString::fromUtf8(input.mid(pos + 1, end - pos - 1)).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        file.keyExists(path);
        file.hasSubkeys(path);
        const QStringList names = file.valueNames(path);
        for (qsizetype i = 0; i < names.size() && i < 64; ++i)
            file.value(path, names[i]);
    }
    if (!file.isClean())
        return 0;

    // Derive an edit from the input itself.
    const QString text = QString::fromUtf8(input.left(64));
    const QString path = QStringLiteral("Software\\Fuzz\\") + text.left(8);
    const QString name = text.mid(8, 8);
    QByteArray bytes((text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    const RegistryValue value{size % 3 == 0 ? quint32(RegistryValue::Sz) : quint32(size % 12), bytes};
    if (!file.setValue(path, name, value, 133444736000000000ULL))
        std::abort();
    WineRegistryFile edited(file.serialize());
    if (!edited.isClean() || edited.value(path, name) != value)
        std::abort();
    if (edited.deleteValue(path, name, 1) != true)
        std::abort();
    return 0;
}
