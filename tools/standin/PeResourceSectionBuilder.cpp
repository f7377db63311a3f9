/*
 * Builds a PE resource section from a flat list of entries. build first groups them into a type,
 * name and language tree of sorted maps. layOut then gives every directory, data entry, name
 * string and data block an offset before anything is written, and build fills a zero buffer of
 * exactly that size. Layout keys offsets by the addresses of nodes in that same tree, so layOut
 * must receive the very tree that build later walks, unchanged. All offsets are relative to the
 * section start, except in data entries, which hold RVAs.
 */
#include "PeResourceSectionBuilder.h"

#include <QMap>
#include <QtEndian>

#include <map>
#include <vector>

namespace {

using Languages = std::map<quint16, QByteArray>;
using Names = std::map<ResourceId, Languages>;
using Types = std::map<ResourceId, Names>;

// The high bit of an entry's offset field marks a subdirectory, and the high bit of its name field
// marks a string offset.
constexpr quint32 kSubdirectory = 0x80000000u;
constexpr quint32 kNameString = 0x80000000u;

// A directory is a 16-byte header plus 8 bytes per entry; 3 entries take 40 bytes.
quint32 directorySize(size_t entries)
{
    return quint32(16 + 8 * entries);
}

quint32 alignUp(quint32 value, quint32 alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

class SectionWriter
{
public:
    // The buffer never grows, so every write must fall within the size that layOut computed.
    explicit SectionWriter(quint32 size) : m_bytes(qsizetype(size), '\0') {}

    void put16(quint32 at, quint16 value) { qToLittleEndian(value, m_bytes.data() + at); }
    void put32(quint32 at, quint32 value) { qToLittleEndian(value, m_bytes.data() + at); }
    void putBytes(quint32 at, const QByteArray &data) { std::copy(data.begin(), data.end(), m_bytes.begin() + at); }

    // Only the named and numbered entry counts are set; the characteristics, time stamp and
    // version stay zero.
    void putDirectory(quint32 at, quint16 named, quint16 numbered)
    {
        put16(at + 12, named);
        put16(at + 14, numbered);
    }

    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Where everything goes, worked out before anything is written.
struct Layout
{
    quint32 size = 0;
    std::map<const Names *, quint32> nameDirectories;
    std::map<const Languages *, quint32> languageDirectories;
    std::map<const QByteArray *, quint32> dataEntries;
    std::map<const QByteArray *, quint32> dataOffsets;
    QMap<QString, quint32> strings;
};

template<typename Map>
quint16 countNamed(const Map &map)
{
    quint16 named = 0;
    for (const auto &[id, value] : map)
        named += id.isNumber() ? 0 : 1;
    return named;
}

// For one entry with a numbered type and name, one language and 10 data bytes: the root is at 0
// (24 bytes), names at 24, languages at 48, the data entry at 72 and the data at 88. The size is
// alignUp(98, 8) = 104.
Layout layOut(const Types &types)
{
    Layout layout;
    quint32 cursor = directorySize(types.size());
    for (const auto &[type, names] : types) {
        layout.nameDirectories[&names] = cursor;
        cursor += directorySize(names.size());
    }
    for (const auto &[type, names] : types) {
        for (const auto &[name, languages] : names) {
            layout.languageDirectories[&languages] = cursor;
            cursor += directorySize(languages.size());
        }
    }
    for (const auto &[type, names] : types)
        for (const auto &[name, languages] : names)
            for (const auto &[language, data] : languages) {
                layout.dataEntries[&data] = cursor;
                cursor += 16;
            }
    // A string used more than once, as a type or a name, is stored once. Each string is a 2-byte
    // length followed by UTF-16 units, with no terminator.
    auto addString = [&](const ResourceId &id) {
        if (!id.isNumber() && !layout.strings.contains(id.text)) {
            layout.strings.insert(id.text, cursor);
            cursor += quint32(2 + 2 * id.text.size());
        }
    };
    for (const auto &[type, names] : types) {
        addString(type);
        for (const auto &[name, languages] : names)
            addString(name);
    }
    for (const auto &[type, names] : types)
        for (const auto &[name, languages] : names)
            for (const auto &[language, data] : languages) {
                // Each data block starts on an 8-byte boundary.
                cursor = alignUp(cursor, 8);
                layout.dataOffsets[&data] = cursor;
                cursor += quint32(data.size());
            }
    layout.size = alignUp(cursor, 8);
    return layout;
}

quint32 idField(const ResourceId &id, const Layout &layout)
{
    return id.isNumber() ? id.number : (kNameString | layout.strings.value(id.text));
}

} // namespace

QByteArray PeResourceSectionBuilder::build(const QList<ResourceEntry> &entries, quint32 sectionRva)
{
    Types types;
    for (const ResourceEntry &e : entries)
        types[e.type][e.name][e.language] = e.data;
    const Layout layout = layOut(types);
    SectionWriter out(layout.size);

    // Named entries are counted, and numbered ones are the rest of the map.
    out.putDirectory(0, countNamed(types), quint16(types.size() - countNamed(types)));
    quint32 entry = 16;
    for (const auto &[type, names] : types) {
        const quint32 namesAt = layout.nameDirectories.at(&names);
        out.put32(entry, idField(type, layout));
        out.put32(entry + 4, kSubdirectory | namesAt);
        entry += 8;
        out.putDirectory(namesAt, countNamed(names), quint16(names.size() - countNamed(names)));
        quint32 nameEntry = namesAt + 16;
        for (const auto &[name, languages] : names) {
            const quint32 languagesAt = layout.languageDirectories.at(&languages);
            out.put32(nameEntry, idField(name, layout));
            out.put32(nameEntry + 4, kSubdirectory | languagesAt);
            nameEntry += 8;
            // Language keys are numbers, so no entry here is named.
            out.putDirectory(languagesAt, 0, quint16(languages.size()));
            quint32 languageEntry = languagesAt + 16;
            for (const auto &[language, data] : languages) {
                const quint32 dataEntry = layout.dataEntries.at(&data);
                out.put32(languageEntry, language);
                out.put32(languageEntry + 4, dataEntry);
                languageEntry += 8;
                // A data entry holds the RVA of its bytes, which is why the section RVA is needed,
                // followed by their size. The code page and reserved fields stay zero.
                out.put32(dataEntry, sectionRva + layout.dataOffsets.at(&data));
                out.put32(dataEntry + 4, quint32(data.size()));
                out.putBytes(layout.dataOffsets.at(&data), data);
            }
        }
    }
    for (auto it = layout.strings.cbegin(); it != layout.strings.cend(); ++it) {
        out.put16(it.value(), quint16(it.key().size()));
        for (qsizetype i = 0; i < it.key().size(); ++i)
            out.put16(it.value() + 2 + quint32(2 * i), it.key().at(i).unicode());
    }
    return out.take();
}
