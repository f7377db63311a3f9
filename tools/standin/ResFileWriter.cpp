/*
 * Turns resource entries into the bytes of a .res file. The empty marker entry comes first and the
 * caller's entries follow in list order. Each header is built in a buffer of its own, so its
 * length is known before the two size fields are written ahead of it.
 */
#include "ResFileWriter.h"

#include "platform/LittleEndian.h"


namespace {

void padTo4(QByteArray &out)
{
    while (out.size() % 4 != 0)
        out.append('\0');
}

// A number is 0xFFFF and the number; a name is NUL-terminated UTF-16.
void appendId(QByteArray &out, const ResourceId &id)
{
    if (id.isNumber()) {
        LittleEndian::append16(out, 0xFFFF);
        LittleEndian::append16(out, id.number);
        return;
    }
    for (QChar c : id.text)
        LittleEndian::append16(out, c.unicode());
    LittleEndian::append16(out, 0);
}

void appendEntry(QByteArray &out, const ResourceEntry &entry)
{
    QByteArray header;
    appendId(header, entry.type);
    appendId(header, entry.name);
    // Pads the names so the fixed fields start on a 4-byte boundary: a numeric type (4 bytes) and
    // the name "AB" (6 bytes) give 10 bytes, padded to 12.
    padTo4(header);
    LittleEndian::append32(header, 0); // data version
    LittleEndian::append16(header, entry.memoryFlags);
    LittleEndian::append16(header, entry.language);
    LittleEndian::append32(header, 0); // version
    LittleEndian::append32(header, 0); // characteristics
    LittleEndian::append32(out, quint32(entry.data.size()));
    // The header size counts both size fields. With numeric type and name: 8 id bytes + 16 fixed
    // bytes + 8 = 32.
    LittleEndian::append32(out, quint32(header.size() + 8));
    out.append(header);
    out.append(entry.data);
    // Keeps the next entry's header on a 4-byte boundary.
    padTo4(out);
}

} // namespace

QByteArray ResFileWriter::build(const QList<ResourceEntry> &entries)
{
    QByteArray out;
    ResourceEntry marker;
    marker.type = ResourceId::fromNumber(0);
    marker.name = ResourceId::fromNumber(0);
    marker.language = 0;
    marker.memoryFlags = 0;
    appendEntry(out, marker);
    for (const ResourceEntry &entry : entries)
        appendEntry(out, entry);
    return out;
}
