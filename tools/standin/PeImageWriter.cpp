/*
 * Lays out and writes a PE image in memory. build places the optional code and resource sections
 * one after the other, giving each a page-aligned RVA and a 0x200-aligned file offset. It then
 * writes the DOS header and stub, the file header, the optional header and a 40-byte header per
 * section, and copies in each section's bytes. The resource section is built only once its RVA is
 * known, because its data entries hold RVAs. ImageBytes pads with zeros as it grows, so any field
 * that is not written reads as zero.
 */
#include "PeImageWriter.h"

#include "tools/standin/PeResourceSectionBuilder.h"

#include <QtEndian>

namespace {

constexpr quint32 kSectionAlignment = 0x1000;
constexpr quint32 kFileAlignment = 0x200;
constexpr quint32 kPeOffset = 0x80;
constexpr quint32 kCodeCharacteristics = 0x60000020;     // code, execute, read
constexpr quint32 kResourceCharacteristics = 0x40000040; // initialised data, read

// A DOS program that says so and ends, for anyone who starts the image under DOS.
const char kDosStub[] = "\x0E\x1F\xBA\x0E\x00\xB4\x09\xCD\x21\xB8\x01\x4C\xCD\x21"
                        "This program needs Windows.\r\r\n$";

// Rounds up to a multiple of alignment: alignUp(3, 0x200) is 0x200, and alignUp(0x200, 0x200)
// stays 0x200.
quint32 alignUp(quint32 value, quint32 alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

struct Section
{
    const char *name;
    quint32 characteristics;
    QByteArray data;
    // Both offsets are set by build before any header is written.
    quint32 rva = 0;
    quint32 rawPointer = 0;
};

class ImageBytes
{
public:
    void ensure(quint32 size)
    {
        if (quint32(m_bytes.size()) < size)
            m_bytes.resize(size, '\0');
    }
    void put16(quint32 at, quint16 value)
    {
        ensure(at + 2);
        qToLittleEndian(value, m_bytes.data() + at);
    }
    void put32(quint32 at, quint32 value)
    {
        ensure(at + 4);
        qToLittleEndian(value, m_bytes.data() + at);
    }
    void put64(quint32 at, quint64 value)
    {
        ensure(at + 8);
        qToLittleEndian(value, m_bytes.data() + at);
    }
    void putBytes(quint32 at, const char *data, quint32 size)
    {
        ensure(at + size);
        std::copy(data, data + size, m_bytes.data() + at);
    }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

void writeDosHeader(ImageBytes &out)
{
    out.put16(0x00, 0x5A4D); // "MZ"
    out.put16(0x02, 0x90);   // bytes on last page
    out.put16(0x04, 3);      // pages
    out.put16(0x08, 4);      // header paragraphs
    out.put16(0x0C, 0xFFFF); // max allocation
    out.put16(0x10, 0xB8);   // initial SP
    out.put16(0x18, 0x40);   // relocation table
    // This is the DOS header's pointer to the PE signature, so the stub written at 0x40 must end
    // before it.
    out.put32(0x3C, kPeOffset);
    out.putBytes(0x40, kDosStub, sizeof(kDosStub) - 1);
}

struct Geometry
{
    // wide selects PE32+ for x64, and optionalSize includes the 16 data directories. headersSize
    // and imageSize are already aligned.
    bool wide;
    quint16 optionalSize;
    quint32 headersSize;
    quint32 imageSize;
};

void writeFileHeader(ImageBytes &out, const PeImageWriter::Image &image, const Geometry &g, quint16 sections)
{
    quint16 characteristics = 0x0002 | 0x0004 | 0x0008; // executable, no line numbers, no symbols
    if (image.kind == PeImageWriter::Kind::Library)
        characteristics |= 0x2000;
    else
        characteristics |= 0x0001; // an executable has its fixed base and no relocations
    characteristics |= g.wide ? 0x0020 : 0x0100; // large addresses / 32-bit machine
    const quint32 at = kPeOffset;
    out.put32(at, 0x00004550); // "PE\0\0"
    out.put16(at + 4, g.wide ? 0x8664 : 0x014C);
    out.put16(at + 6, sections);
    out.put32(at + 8, image.timeStamp);
    out.put16(at + 20, g.optionalSize);
    out.put16(at + 22, characteristics);
}

void writeOptionalHeader(ImageBytes &out, const PeImageWriter::Image &image, const Geometry &g,
                         const QList<Section> &sections)
{
    const quint32 at = kPeOffset + 24;
    const bool library = image.kind == PeImageWriter::Kind::Library;
    quint32 codeSize = 0, dataSize = 0, codeRva = 0, dataRva = 0, entry = 0, resourceRva = 0, resourceSize = 0;
    for (const Section &s : sections) {
        const quint32 raw = alignUp(quint32(s.data.size()), kFileAlignment);
        // Sections are told apart by their characteristics. The entry point is the start of the
        // code, and it stays 0 without a code section. Only the resource section is data, so its
        // RVA and unaligned size feed the resource directory.
        if (s.characteristics == kCodeCharacteristics) {
            codeSize += raw;
            codeRva = entry = s.rva;
        } else {
            dataSize += raw;
            dataRva = dataRva ? dataRva : s.rva;
            resourceRva = s.rva;
            resourceSize = quint32(s.data.size());
        }
    }
    out.put16(at, g.wide ? 0x20B : 0x10B);
    out.put16(at + 2, 8); // linker version 8.0
    out.put32(at + 4, codeSize);
    out.put32(at + 8, dataSize);
    out.put32(at + 16, entry);
    out.put32(at + 20, codeRva);
    // PE32+ has no base-of-data field and puts an 8-byte image base at this offset, so the two
    // layouts part here.
    if (g.wide)
        out.put64(at + 24, library ? 0x180000000ull : 0x140000000ull);
    else {
        out.put32(at + 24, dataRva);
        out.put32(at + 28, library ? 0x10000000u : 0x00400000u);
    }
    out.put32(at + 32, kSectionAlignment);
    out.put32(at + 36, kFileAlignment);
    out.put16(at + 40, g.wide ? 5 : 4); // operating system version
    out.put16(at + 42, g.wide ? 2 : 0);
    out.put16(at + 48, g.wide ? 5 : 4); // subsystem version
    out.put16(at + 50, g.wide ? 2 : 0);
    out.put32(at + 56, g.imageSize);
    out.put32(at + 60, g.headersSize);
    out.put16(at + 68, image.subsystem);
    // These are stack reserve, stack commit, heap reserve and heap commit, 8 bytes each in PE32+
    // and 4 bytes in PE32.
    const quint64 stack[4] = {0x100000, 0x4000, 0x100000, 0x1000};
    quint32 field = at + 72;
    for (quint64 value : stack) {
        if (g.wide) {
            out.put64(field, value);
            field += 8;
        } else {
            out.put32(field, quint32(value));
            field += 4;
        }
    }
    field += 4; // loader flags
    // Sixteen 8-byte directory slots follow. Only slot 2, the resource table, is filled, and the
    // rest stay zero.
    out.put32(field, 16);
    const quint32 directories = field + 4;
    out.put32(directories + 2 * 8, resourceRva);
    out.put32(directories + 2 * 8 + 4, resourceSize);
}

} // namespace

QByteArray PeImageWriter::returnZeroCode()
{
    return QByteArray("\x31\xC0\xC3", 3); // xor eax, eax; ret
}

QByteArray PeImageWriter::build(const Image &image)
{
    QList<Section> sections;
    if (!image.code.isEmpty())
        sections.append(Section{".text", kCodeCharacteristics, image.code});
    if (!image.resources.isEmpty())
        sections.append(Section{".rsrc", kResourceCharacteristics, QByteArray()});

    Geometry g;
    g.wide = image.machine == Machine::X64;
    g.optionalSize = g.wide ? 240 : 224;
    // The 24 bytes are the signature and file header, followed by the optional header and 40 bytes
    // per section header, all rounded to file alignment. For x86 with two sections: 0x80 + 24 +
    // 224 + 80 = 456, which rounds to 0x200.
    g.headersSize = alignUp(kPeOffset + 24 + g.optionalSize + 40 * quint32(sections.size()), kFileAlignment);

    quint32 rva = kSectionAlignment;
    quint32 raw = g.headersSize;
    for (Section &s : sections) {
        s.rva = rva;
        s.rawPointer = raw;
        if (s.characteristics == kResourceCharacteristics)
            s.data = PeResourceSectionBuilder::build(image.resources, rva);
        // An empty section still takes one page, so RVAs stay distinct. For example, 3 bytes of
        // code at 0x1000 put the resources at 0x2000, while the file offset moves from 0x200 to
        // 0x400.
        rva += alignUp(qMax<quint32>(quint32(s.data.size()), 1), kSectionAlignment);
        raw += alignUp(quint32(s.data.size()), kFileAlignment);
    }
    // The image size is the end of the last section's pages, or 0x1000 when there are no sections.
    g.imageSize = rva;

    ImageBytes out;
    // Sizing the buffer to the whole file first leaves the padding between sections as zeros.
    out.ensure(raw);
    writeDosHeader(out);
    writeFileHeader(out, image, g, quint16(sections.size()));
    writeOptionalHeader(out, image, g, sections);
    quint32 header = kPeOffset + 24 + g.optionalSize;
    for (const Section &s : sections) {
        // The virtual size is the exact data length and the raw size is the aligned one. The
        // unused bytes of the 8-byte name field stay zero.
        out.putBytes(header, s.name, quint32(qstrlen(s.name)));
        out.put32(header + 8, quint32(s.data.size()));
        out.put32(header + 12, s.rva);
        out.put32(header + 16, alignUp(quint32(s.data.size()), kFileAlignment));
        out.put32(header + 20, s.rawPointer);
        out.put32(header + 36, s.characteristics);
        out.putBytes(s.rawPointer, s.data.constData(), quint32(s.data.size()));
        header += 40;
    }
    return out.take();
}
