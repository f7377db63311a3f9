/*
 * Builds the bytes of each output file a compile leaves, from a CompilerIdentity. Unit (.dcu) and
 * package-symbol (.dcp) records begin with the header from record(): a four-byte magic, the
 * version times ten as a little-endian 32-bit number, and a one-entry name list. Counted name
 * lists then follow. Programs, libraries and packages each fill a PeImageWriter::Image and pass it
 * to PeImageWriter::build. The machine comes from the identity's platform. Packages also add
 * RCDATA resources that hold their description and their name lists.
 */
#include "BuildProducts.h"

#include "tools/standin/PeImageWriter.h"
#include "platform/LittleEndian.h"

#include <QtEndian>

namespace {

// A counted list of NUL-terminated UTF-8 names.
void appendNames(QByteArray &out, const QStringList &names)
{
    // The count comes first so a reader knows how many NUL-terminated names follow. An empty list
    // is just four zero bytes.
    LittleEndian::append32(out, quint32(names.size()));
    for (const QString &name : names) {
        out.append(name.toUtf8());
        out.append('\0');
    }
}

QByteArray record(const char *magic, const CompilerIdentity &identity, const QString &name)
{
    QByteArray out(magic, 4);
    // The version is stored as a whole number. 23.0 becomes 230 and 15.0 becomes 150.
    LittleEndian::append32(out, quint32(qRound(identity.versionNumber() * 10)));
    appendNames(out, {name});
    return out;
}

PeImageWriter::Machine machineOf(const CompilerIdentity &identity)
{
    // Only Win64 gives an x64 image. Win32 and OSX both produce x86 images.
    return identity.platform() == CompilerIdentity::Platform::Win64 ? PeImageWriter::Machine::X64
                                                                    : PeImageWriter::Machine::X86;
}

// DllMain that returns TRUE: "mov eax, 1; ret 12" on x86 (stdcall), "mov eax, 1; ret" on x64.
QByteArray dllMainCode(PeImageWriter::Machine machine)
{
    return machine == PeImageWriter::Machine::X64 ? QByteArray("\xB8\x01\x00\x00\x00\xC3", 6)
                                                  : QByteArray("\xB8\x01\x00\x00\x00\xC2\x0C\x00", 8);
}

QByteArray utf16WithNul(const QString &text)
{
    QByteArray out;
    // QString already stores characters above U+FFFF as surrogate pairs, so they come out as two
    // UTF-16 units.
    for (QChar c : text) {
        char bytes[2];
        qToLittleEndian(c.unicode(), bytes);
        out.append(bytes, 2);
    }
    // Two zero bytes make one UTF-16 NUL terminator.
    out.append("\0\0", 2);
    return out;
}

ResourceEntry rcdata(const char *name, const QByteArray &data)
{
    ResourceEntry entry;
    // The resource type is numeric (RCDATA) and the resource name is text, so the name can be
    // found by string.
    entry.type = ResourceId::fromNumber(ResourceEntry::RtRcData);
    entry.name = ResourceId::fromText(QLatin1String(name));
    entry.data = data;
    return entry;
}

} // namespace

QByteArray BuildProducts::compiledUnit(const CompilerIdentity &identity, const QString &unitName, int lines,
                                       const QStringList &usedUnits)
{
    QByteArray out = record("ZDCU", identity, unitName);
    // After the shared header comes the line count, then the list of used units.
    LittleEndian::append32(out, quint32(lines));
    appendNames(out, usedUnits);
    return out;
}

QByteArray BuildProducts::packageSymbols(const CompilerIdentity &identity, const QString &packageName,
                                         const QStringList &units, const QStringList &requiredPackages)
{
    QByteArray out = record("ZDCP", identity, packageName);
    // Required packages come before units, the same order the PACKAGEINFO resource uses in
    // package().
    appendNames(out, requiredPackages);
    appendNames(out, units);
    return out;
}

QByteArray BuildProducts::program(const CompilerIdentity &identity, bool console)
{
    PeImageWriter::Image image;
    image.machine = machineOf(identity);
    image.subsystem = console ? PeImageWriter::ConsoleSubsystem : PeImageWriter::GuiSubsystem;
    // A program gets the entry code from PeImageWriter::returnZeroCode and no resources.
    image.code = PeImageWriter::returnZeroCode();
    return PeImageWriter::build(image);
}

QByteArray BuildProducts::library(const CompilerIdentity &identity)
{
    PeImageWriter::Image image;
    image.machine = machineOf(identity);
    // A library gets a DllMain matching its machine, because x86 and x64 need different return
    // sequences.
    image.kind = PeImageWriter::Kind::Library;
    image.code = dllMainCode(image.machine);
    return PeImageWriter::build(image);
}

QByteArray BuildProducts::package(const CompilerIdentity &identity, const QString *description,
                                  const QStringList &units, const QStringList &requiredPackages)
{
    PeImageWriter::Image image;
    image.machine = machineOf(identity);
    image.kind = PeImageWriter::Kind::Library;
    image.code = dllMainCode(image.machine);
    // Only a null pointer leaves DESCRIPTION out. An empty description still produces a two-byte
    // resource.
    if (description)
        image.resources.append(rcdata("DESCRIPTION", utf16WithNul(*description)));
    // PACKAGEINFO holds the same two counted lists as the .dcp record, but without the magic and
    // version header.
    QByteArray info;
    appendNames(info, requiredPackages);
    appendNames(info, units);
    image.resources.append(rcdata("PACKAGEINFO", info));
    return PeImageWriter::build(image);
}
