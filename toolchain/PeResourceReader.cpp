/*
 * Reads PE images held in memory without trusting any offset in them. ImageView bounds-checks
 * little-endian reads. PeLayout parses the DOS, PE and optional headers for the resource directory
 * RVA and the section table, and its map() turns an RVA into a file range inside one section's raw
 * data. ResourceTree walks the three directory levels (numeric type, name, first language) with
 * offsets relative to its root, and readData chains these to copy at most maxLength bytes. The
 * public methods build on readData or read only the file header.
 */
#include "PeResourceReader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <optional>
#include <vector>

namespace {

// In a directory entry, this bit in name marks a named entry and in data marks a subdirectory; the
// low 31 bits are an offset from the tree's start.
constexpr quint32 kHighBit = 0x80000000u;
constexpr quint16 kPe32Magic = 0x10B;
constexpr quint16 kPe32PlusMagic = 0x20B;
// The data-directory slot that readResourceDirectory reads; the image's directory count must
// exceed it.
constexpr quint32 kResourceDirectoryIndex = 2;
constexpr quint64 kSectionHeaderSize = 40;
constexpr quint64 kDirectoryHeaderSize = 16;
constexpr quint64 kDirectoryEntrySize = 8;
constexpr quint64 kDataEntrySize = 16;
// Larger files are not packages; reading them whole would only waste memory.
constexpr qint64 kMaxImageFileSize = qint64(1) << 30;

// Bounds-checked little-endian access to the bytes of an image.
class ImageView
{
public:
    // Only a pointer into the array is kept, so the QByteArray must outlive the view.
    explicit ImageView(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData())), m_size(quint64(data.size()))
    {
    }

    // Comparing length with m_size - offset, after offset <= m_size, avoids overflow in offset +
    // length; for example, size 100 and has(90, 20) fails since 20 > 10.
    bool has(quint64 offset, quint64 length) const { return offset <= m_size && length <= m_size - offset; }
    quint64 size() const { return m_size; }
    // u16 and u32 check nothing, so each call must sit inside a range that has() has already
    // approved.
    quint16 u16(quint64 offset) const { return qFromLittleEndian<quint16>(m_data + offset); }
    quint32 u32(quint64 offset) const { return qFromLittleEndian<quint32>(m_data + offset); }

private:
    const uchar *m_data;
    quint64 m_size;
};

struct Section
{
    quint32 virtualAddress;
    quint32 virtualSize;
    quint32 rawSize;
    quint32 rawPointer;
};

// A range of the file: where some RVA's bytes start and where the raw data of its
// section ends.
struct FileRange
{
    quint64 offset;
    // End of the section's raw data, clipped to the file; ResourceTree uses it as the limit for
    // every tree offset.
    quint64 end;
};

// The headers of a PE image, as far as finding its resources needs them.
class PeLayout
{
public:
    bool parse(const ImageView &view)
    {
        // The DOS header spans 0x40 bytes, and 0x3C within it holds the offset of the PE
        // signature.
        if (!view.has(0, 0x40) || view.u16(0) != 0x5A4D) // "MZ"
            return false;
        const quint64 peOffset = view.u32(0x3C);
        // 24 bytes cover the 4-byte signature and the 20-byte file header that follows.
        if (!view.has(peOffset, 24) || view.u32(peOffset) != 0x00004550) // "PE\0\0"
            return false;
        const quint64 fileHeader = peOffset + 4;
        const quint16 sectionCount = view.u16(fileHeader + 2);
        const quint16 optionalSize = view.u16(fileHeader + 16);
        const quint64 optional = fileHeader + 20;
        // At least the 2-byte magic must be present, because readResourceDirectory switches on it.
        if (!view.has(optional, optionalSize) || optionalSize < 2)
            return false;
        if (!readResourceDirectory(view, optional, optionalSize))
            return false;
        // The section table starts right after the optional header, whose size the file header
        // states.
        return readSections(view, optional + optionalSize, sectionCount);
    }

    quint32 resourceRva() const { return m_resourceRva; }

    // Where `length` bytes at `rva` lie in the file; they must sit inside the raw
    // data of one section and inside the file.
    std::optional<FileRange> map(quint32 rva, quint64 length, quint64 fileSize) const
    {
        // The first section whose span contains the RVA is used; the span is the larger of its
        // virtual and raw sizes.
        for (const Section &s : m_sections) {
            const quint64 extent = qMax(s.virtualSize, s.rawSize);
            if (rva < s.virtualAddress || quint64(rva) - s.virtualAddress >= extent)
                continue;
            const quint64 delta = quint64(rva) - s.virtualAddress;
            const quint64 end = qMin(quint64(s.rawPointer) + s.rawSize, fileSize);
            const quint64 offset = quint64(s.rawPointer) + delta;
            // For example, a section at VA 0x1000 with raw data at 0x400 and size 0x200 maps RVA
            // 0x1010 to offset 0x410 with end 0x600. A length of 0x100 fits there, but 0x200 does
            // not, and an RVA in the virtual-only tail lands beyond end.
            if (offset > end || length > end - offset)
                return std::nullopt;
            return FileRange{offset, end};
        }
        return std::nullopt;
    }

private:
    bool readResourceDirectory(const ImageView &view, quint64 optional, quint64 optionalSize)
    {
        quint64 countField = 0;
        // The magic tells PE32 from PE32+ and thus where the directory count field lies; the
        // directory array follows it at 8 bytes per entry.
        switch (view.u16(optional)) {
        case kPe32Magic:
            countField = 92;
            break;
        case kPe32PlusMagic:
            countField = 108;
            break;
        default:
            return false;
        }
        const quint64 directories = countField + 4;
        const quint64 entry = directories + 8 * kResourceDirectoryIndex;
        // The count must exceed the resource slot, and that slot's 8 bytes must lie inside the
        // optional header as declared.
        if (optionalSize < directories || view.u32(optional + countField) <= kResourceDirectoryIndex
            || optionalSize < entry + 8)
            return false;
        m_resourceRva = view.u32(optional + entry);
        // An RVA of 0 means the image has no resources.
        return m_resourceRva != 0;
    }

    bool readSections(const ImageView &view, quint64 table, quint16 count)
    {
        // The count is at most 65535, so 40 * count cannot overflow; the whole table is checked
        // once before the unchecked reads.
        if (!view.has(table, kSectionHeaderSize * count))
            return false;
        m_sections.reserve(count);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 at = table + i * kSectionHeaderSize;
            // The header offsets 12, 8, 16 and 20 fill virtualAddress, virtualSize, rawSize and
            // rawPointer, in the Section field order.
            m_sections.push_back({view.u32(at + 12), view.u32(at + 8), view.u32(at + 16), view.u32(at + 20)});
        }
        return true;
    }

    quint32 m_resourceRva = 0;
    std::vector<Section> m_sections;
};

struct DirectoryEntry
{
    quint32 name;
    quint32 data;

    bool isNamed() const { return name & kHighBit; }
    bool isDirectory() const { return data & kHighBit; }
    quint32 nameOffset() const { return name & ~kHighBit; }
    quint32 dataOffset() const { return data & ~kHighBit; }
};

// The resource directory tree; every offset in it is relative to its start and must
// stay inside the raw data of the section that holds it.
class ResourceTree
{
public:
    // The view is held by reference and must outlive the tree; offsets passed in are relative to
    // range.offset.
    ResourceTree(const ImageView &view, FileRange range) : m_view(view), m_base(range.offset), m_end(range.end) {}

    template<typename Match>
    std::optional<DirectoryEntry> find(quint32 directory, Match match) const
    {
        if (!inside(directory, kDirectoryHeaderSize))
            return std::nullopt;
        const quint64 at = m_base + directory;
        // The entry count is the named count plus the ID count from the header; entries follow the
        // 16-byte header, and the first match wins.
        const quint64 count = quint64(m_view.u16(at + 12)) + m_view.u16(at + 14);
        if (!inside(quint64(directory) + kDirectoryHeaderSize, count * kDirectoryEntrySize))
            return std::nullopt;
        for (quint64 i = 0; i < count; ++i) {
            const quint64 e = at + kDirectoryHeaderSize + i * kDirectoryEntrySize;
            const DirectoryEntry entry{m_view.u32(e), m_view.u32(e + 4)};
            if (match(entry))
                return entry;
        }
        return std::nullopt;
    }

    // Resource names are counted UTF-16 strings; Windows compares them upper-cased.
    bool nameEquals(const DirectoryEntry &entry, const QString &name) const
    {
        // The name's 16-bit length must equal name.size() before the characters are read; each
        // UTF-16 unit is compared after QChar::toUpper.
        const quint32 offset = entry.nameOffset();
        if (!inside(offset, 2))
            return false;
        const quint64 at = m_base + offset;
        const quint16 length = m_view.u16(at);
        if (length != name.size() || !inside(quint64(offset) + 2, quint64(length) * 2))
            return false;
        for (quint16 i = 0; i < length; ++i) {
            if (QChar(m_view.u16(at + 2 + 2 * quint64(i))).toUpper() != name.at(i).toUpper())
                return false;
        }
        return true;
    }

    // RVA and size from the data entry at `offset`.
    std::optional<std::pair<quint32, quint32>> dataEntry(quint32 offset) const
    {
        // The returned RVA is relative to the image, not the tree, so the caller maps it through
        // the layout again.
        if (!inside(offset, kDataEntrySize))
            return std::nullopt;
        return std::make_pair(m_view.u32(m_base + offset), m_view.u32(m_base + offset + 4));
    }

private:
    bool inside(quint64 offset, quint64 length) const
    {
        // Offsets are checked against the raw data left after the tree's start, by the same
        // overflow-free test as ImageView::has.
        const quint64 room = m_end - m_base;
        return offset <= room && length <= room - offset;
    }

    const ImageView &m_view;
    quint64 m_base;
    quint64 m_end;
};

struct ResourceLocation
{
    quint32 rva;
    quint32 size;
};

std::optional<ResourceLocation> locate(const ImageView &view, const PeLayout &layout, quint16 typeId,
                                       const QString &name)
{
    // Only the 16-byte root header must map; deeper checks happen within the tree bounds.
    const auto root = layout.map(layout.resourceRva(), kDirectoryHeaderSize, view.size());
    if (!root)
        return std::nullopt;
    const ResourceTree tree(view, *root);
    const auto type = tree.find(0, [&](const DirectoryEntry &e) { return !e.isNamed() && e.name == typeId; });
    if (!type || !type->isDirectory())
        return std::nullopt;
    const auto named = tree.find(type->dataOffset(),
                                 [&](const DirectoryEntry &e) { return e.isNamed() && tree.nameEquals(e, name); });
    if (!named || !named->isDirectory())
        return std::nullopt;
    // Any language will do, so the first entry is taken; it must be a leaf, not a further
    // directory.
    const auto language = tree.find(named->dataOffset(), [](const DirectoryEntry &) { return true; });
    if (!language || language->isDirectory())
        return std::nullopt;
    // The entry is a leaf, so its high bit is clear and data is already the plain offset.
    const auto data = tree.dataEntry(language->data);
    if (!data)
        return std::nullopt;
    return ResourceLocation{data->first, data->second};
}

// `length` bytes of the resource's data, or nullopt when they are not in the file.
std::optional<QByteArray> readData(const QByteArray &image, quint16 typeId, const QString &name, quint64 maxLength)
{
    const ImageView view(image);
    PeLayout layout;
    if (!layout.parse(view))
        return std::nullopt;
    const auto location = locate(view, layout, typeId, name);
    if (!location)
        return std::nullopt;
    // For example, a 1000-byte resource read with maxLength 250 copies 250 bytes, and only those
    // 250 must lie inside the file.
    const quint64 length = qMin<quint64>(location->size, maxLength);
    const auto range = layout.map(location->rva, length, view.size());
    if (!range)
        return std::nullopt;
    return image.mid(qsizetype(range->offset), qsizetype(length));
}

} // namespace

QByteArray PeResourceReader::findResource(const QByteArray &image, quint16 typeId, const QString &name)
{
    // The image size as the cap never cuts a resource that fits in the file.
    const auto data = readData(image, typeId, name, quint64(image.size()));
    if (!data)
        return QByteArray();
    // An empty resource is still a resource: keep it distinguishable from "none".
    return data->isNull() ? QByteArray("", 0) : *data;
}

QString PeResourceReader::readDescription(const QByteArray &image)
{
    const auto data = readData(image, RtRcData, QStringLiteral("DESCRIPTION"), MaxDescriptionBytes);
    if (!data)
        return QString();
    // An odd trailing byte is ignored: 250 bytes give 125 units, and the text stops at the first
    // NUL.
    const qsizetype units = data->size() / 2;
    const auto *bytes = reinterpret_cast<const uchar *>(data->constData());
    QString text;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(bytes + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QString PeResourceReader::readDescription(const QString &fileName)
{
    // Read into memory rather than map: a file that another program shortens while
    // we look at it must not take this process down.
    const QFileInfo info(fileName);
    // Oversized files are rejected before any read, and the read itself is capped at the same
    // limit.
    if (!info.isFile() || info.size() > kMaxImageFileSize)
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return readDescription(file.read(kMaxImageFileSize));
}

std::optional<quint16> PeResourceReader::readMachine(const QByteArray &image)
{
    const ImageView view(image);
    // Only the DOS header and 6 bytes at the PE offset are needed: the signature plus the machine
    // field that follows it.
    if (!view.has(0, 0x40) || view.u16(0) != 0x5A4D) // "MZ"
        return std::nullopt;
    const quint64 peOffset = view.u32(0x3C);
    if (!view.has(peOffset, 6) || view.u32(peOffset) != 0x00004550) // "PE\0\0"
        return std::nullopt;
    return view.u16(peOffset + 4);
}

std::optional<quint16> PeResourceReader::readMachine(const QString &fileName)
{
    // Real images put their PE header within the first few kilobytes.
    constexpr quint32 kMaxHeaderOffset = 1 << 20;
    // The DOS header is read first to find the PE offset; the file is then read again from its
    // start, so offsets in that data match those in the image.
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray dosHeader = file.read(0x40);
    if (dosHeader.size() < 0x40)
        return std::nullopt;
    const quint32 peOffset = qFromLittleEndian<quint32>(dosHeader.constData() + 0x3C);
    if (peOffset > kMaxHeaderOffset || !file.seek(0))
        return std::nullopt;
    // For example, a PE offset of 0x80 reads max(0x40, 0x86) = 0x86 bytes, enough for readMachine
    // on the byte array.
    return readMachine(file.read(qMax<qint64>(0x40, qint64(peOffset) + 6)));
}
