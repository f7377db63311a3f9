#include "ResFileWriter.h"

#include <QtEndian>

namespace {

void append16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void padTo4(QByteArray &out)
{
    while (out.size() % 4 != 0)
        out.append('\0');
}

// A number is 0xFFFF and the number; a name is NUL-terminated UTF-16.
void appendId(QByteArray &out, const ResourceId &id)
{
    if (id.isNumber()) {
        append16(out, 0xFFFF);
        append16(out, id.number);
        return;
    }
    for (QChar c : id.text)
        append16(out, c.unicode());
    append16(out, 0);
}

void appendEntry(QByteArray &out, const ResourceEntry &entry)
{
    QByteArray header;
    appendId(header, entry.type);
    appendId(header, entry.name);
    padTo4(header);
    append32(header, 0); // data version
    append16(header, entry.memoryFlags);
    append16(header, entry.language);
    append32(header, 0); // version
    append32(header, 0); // characteristics
    append32(out, quint32(entry.data.size()));
    append32(out, quint32(header.size() + 8));
    out.append(header);
    out.append(entry.data);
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
