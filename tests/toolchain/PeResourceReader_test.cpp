#include "toolchain/PeResourceReader.h"

#include "tools/standin/PeImageWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString kDescription = QStringLiteral(u"It's Grüße 组件");

ResourceEntry rcdata(const QString &name, const QByteArray &data, quint16 language = ResourceEntry::UsEnglish)
{
    ResourceEntry entry;
    entry.type = ResourceId::fromNumber(ResourceEntry::RtRcData);
    entry.name = ResourceId{0, name}; // as written, so that lower-case names can be tested
    entry.language = language;
    entry.data = data;
    return entry;
}

// Encodes each UTF-16 code unit as two little-endian bytes and, unless told otherwise, appends a
// two-byte zero terminator; "ab" gives 61 00 62 00 00 00.
QByteArray utf16(const QString &text, bool terminated = true)
{
    QByteArray out;
    for (QChar c : text) {
        char bytes[2];
        qToLittleEndian(c.unicode(), bytes);
        out.append(bytes, 2);
    }
    if (terminated)
        out.append("\0\0", 2);
    return out;
}

// Builds a library image for the given machine with a minimal code section and the given
// resources.
QByteArray imageWith(const QList<ResourceEntry> &resources, PeImageWriter::Machine machine = PeImageWriter::Machine::X86)
{
    PeImageWriter::Image image;
    image.machine = machine;
    image.kind = PeImageWriter::Kind::Library;
    image.code = PeImageWriter::returnZeroCode();
    image.resources = resources;
    return PeImageWriter::build(image);
}

// Reads from an exact-size copy, so that any read past the end is caught by the
// address sanitizer.
QString describeExactly(const QByteArray &bytes)
{
    std::vector<char> copy(bytes.begin(), bytes.end());
    return PeResourceReader::readDescription(QByteArray::fromRawData(copy.data(), qsizetype(copy.size())));
}

// Reads or writes a little-endian field at a byte offset; callers must keep the offset plus the
// field width inside the array.
quint32 get32(const QByteArray &image, quint32 at)
{
    return qFromLittleEndian<quint32>(image.constData() + at);
}

quint16 get16(const QByteArray &image, quint32 at)
{
    return qFromLittleEndian<quint16>(image.constData() + at);
}

void put32(QByteArray &image, quint32 at, quint32 value)
{
    qToLittleEndian(value, image.data() + at);
}

void put16(QByteArray &image, quint32 at, quint16 value)
{
    qToLittleEndian(value, image.data() + at);
}

// Where the parts of an image with one RCDATA "DESCRIPTION" resource are, found by
// following the image's own pointers.
struct Anatomy
{
    quint32 pe, optional, sectionTable, resourceSection, typeEntry, nameEntry, languageEntry, dataEntry, nameString;

    explicit Anatomy(const QByteArray &image)
    {
        // Offset 0x3C of the DOS header holds the file offset of the PE signature. The 4-byte
        // signature and the 20-byte COFF header come before the optional header.
        pe = get32(image, 0x3C);
        optional = pe + 24;
        // In the COFF header, offset 20 is the optional header's size and offset 6 is the section
        // count; section headers are 40 bytes each.
        sectionTable = optional + get16(image, pe + 20);
        const quint16 sections = get16(image, pe + 6);
        resourceSection = sectionTable + 40 * (sections - 1); // the resource section comes last
        // Offset 20 of a section header is its raw-data file offset, so the resource directory
        // root is a file offset here.
        const quint32 root = get32(image, resourceSection + 20);
        // This is the first entry after the 16-byte directory header; the test images hold one
        // resource type there.
        typeEntry = root + 16;
        // The high bit of an entry's second field marks a subdirectory. Masking it leaves the
        // offset from the root, and adding 16 skips that directory's header to reach its first
        // entry.
        nameEntry = root + (get32(image, typeEntry + 4) & 0x7FFFFFFF) + 16;
        languageEntry = root + (get32(image, nameEntry + 4) & 0x7FFFFFFF) + 16;
        // At the language level the field points straight at a data entry, so there is no bit to
        // mask.
        dataEntry = root + get32(image, languageEntry + 4);
        // The name field's high bit marks a name string. The remaining bits give its offset from
        // the root, where a 16-bit length comes before the characters.
        nameString = root + (get32(image, nameEntry) & 0x7FFFFFFF);
    }
};

TEST(PeResourceReaderTest, FindsTheDescriptionInHandMadeImages)
{
    struct Case
    {
        const char *name;
        QList<ResourceEntry> resources;
        QString expected;
    } cases[] = {
        {"pe32", {rcdata(QStringLiteral("DESCRIPTION"), utf16(kDescription))}, kDescription},
        // Windows compares resource names without regard to case.
        {"lowerCaseName", {rcdata(QStringLiteral("description"), utf16(kDescription))}, kDescription},
        {"amongOtherResources",
         {rcdata(QStringLiteral("PACKAGEINFO"), QByteArray(40, 'x')), rcdata(QStringLiteral("DESCRIPTION"), utf16(kDescription)),
          rcdata(QStringLiteral("ZZZ"), QByteArray(3, 'y'))},
         kDescription},
        // The first language in the directory wins.
        {"firstLanguage",
         {rcdata(QStringLiteral("DESCRIPTION"), utf16(QStringLiteral("neutral")), 0x0000),
          rcdata(QStringLiteral("DESCRIPTION"), utf16(QStringLiteral("german")), 0x0407)},
         QStringLiteral("neutral")},
        // At most 250 bytes are read: 125 characters.
        {"longText", {rcdata(QStringLiteral("DESCRIPTION"), utf16(QString(200, QLatin1Char('d'))))}, QString(125, QLatin1Char('d'))},
        {"stopsAtFirstNul", {rcdata(QStringLiteral("DESCRIPTION"), utf16(QStringLiteral("one")) + utf16(QStringLiteral("two")))}, QStringLiteral("one")},
        {"noTerminator", {rcdata(QStringLiteral("DESCRIPTION"), utf16(QStringLiteral("open"), false))}, QStringLiteral("open")},
        {"oddLengthDropsHalfUnit", {rcdata(QStringLiteral("DESCRIPTION"), QByteArray("A\0B", 3))}, QStringLiteral("A")},
        {"noDescription", {rcdata(QStringLiteral("PACKAGEINFO"), QByteArray(8, 'x'))}, QString()},
        {"similarName", {rcdata(QStringLiteral("DESCRIPTIONS"), utf16(kDescription))}, QString()},
        {"noResources", {}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is built both as a PE32 and as a PE32+ image, and both must read the same.
        EXPECT_EQ(describeExactly(imageWith(c.resources)), c.expected);
        EXPECT_EQ(describeExactly(imageWith(c.resources, PeImageWriter::Machine::X64)), c.expected);
    }
}

TEST(PeResourceReaderTest, OnlyTheRcDataTypeCounts)
{
    // A type given as the text "RCDATA" is a named type, not the numbered RCDATA type, so it does
    // not match; the bitmap-typed entry does not match either, so no description is found.
    ResourceEntry byName = rcdata(QStringLiteral("DESCRIPTION"), utf16(kDescription));
    byName.type = ResourceId::fromText(QStringLiteral("RCDATA"));
    ResourceEntry otherType = rcdata(QStringLiteral("DESCRIPTION"), utf16(kDescription));
    otherType.type = ResourceId::fromNumber(ResourceEntry::RtBitmap);
    EXPECT_EQ(describeExactly(imageWith({byName, otherType})), QString());

    const QByteArray image = imageWith({otherType, rcdata(QStringLiteral("X"), "data")});
    // findResource takes a numbered type and a name matched without regard to case, and returns
    // the raw bytes with the terminator included; a name that is not present gives a null array.
    EXPECT_EQ(PeResourceReader::findResource(image, ResourceEntry::RtBitmap, QStringLiteral("description")), utf16(kDescription));
    EXPECT_EQ(PeResourceReader::findResource(image, ResourceEntry::RtRcData, QStringLiteral("x")), QByteArray("data"));
    EXPECT_TRUE(PeResourceReader::findResource(image, ResourceEntry::RtRcData, QStringLiteral("Y")).isNull());
}

TEST(PeResourceReaderTest, MalformedImagesGiveNothing)
{
    const QByteArray valid = imageWith({rcdata(QStringLiteral("DESCRIPTION"), utf16(kDescription))});
    // Offsets are taken once from the valid image. Each damaged copy keeps the same layout, so the
    // lambdas can write at those offsets.
    const Anatomy a(valid);
    ASSERT_EQ(describeExactly(valid), kDescription);

    // In the PE32 optional header, offset 92 holds the data-directory count and the directories
    // start at 96, eight bytes each, so +96+16 is the resource directory's address. root+12 is the
    // count of named entries, and offset 14 of the language directory header is its count of
    // numbered entries.
    struct Case
    {
        const char *name;
        std::function<void(QByteArray &)> damage;
    } cases[] = {
        {"notMz", [](QByteArray &i) { i[0] = 'X'; }},
        {"peOffsetPastEnd", [](QByteArray &i) { put32(i, 0x3C, quint32(i.size() - 2)); }},
        {"peOffsetHuge", [](QByteArray &i) { put32(i, 0x3C, 0xFFFFFFF0u); }},
        {"noPeSignature", [&](QByteArray &i) { i[a.pe] = 'Q'; }},
        {"unknownMagic", [&](QByteArray &i) { put16(i, a.optional, 0x107); }},
        {"tooFewDataDirectories", [&](QByteArray &i) { put32(i, a.optional + 92, 2); }},
        {"optionalHeaderTooShort", [&](QByteArray &i) { put16(i, a.pe + 20, 100); }},
        {"optionalHeaderPastEnd", [&](QByteArray &i) { put16(i, a.pe + 20, 0xFFFF); }},
        {"sectionTablePastEnd", [&](QByteArray &i) { put16(i, a.pe + 6, 0xFFFF); }},
        {"resourceRvaOutsideSections", [&](QByteArray &i) { put32(i, a.optional + 96 + 16, 0x00900000); }},
        {"rawDataPastEnd", [&](QByteArray &i) { put32(i, a.resourceSection + 20, quint32(i.size() + 0x1000)); }},
        {"rawDataHuge", [&](QByteArray &i) { put32(i, a.resourceSection + 20, 0xFFFFFF00u); }},
        {"entryCountPastSection", [&](QByteArray &i) { put16(i, get32(i, a.resourceSection + 20) + 12, 0xFFFF); }},
        {"nameOffsetPastSection", [&](QByteArray &i) { put32(i, a.nameEntry, 0xFFFFFFF0u); }},
        {"nameLengthPastSection", [&](QByteArray &i) { put16(i, a.nameString, 0xFFFF); }},
        {"languageIsDirectory", [&](QByteArray &i) { put32(i, a.languageEntry + 4, get32(i, a.languageEntry + 4) | 0x80000000u); }},
        {"dataEntryPastSection", [&](QByteArray &i) { put32(i, a.languageEntry + 4, 0x7FFFFFF0u); }},
        {"dataRvaOutsideImage", [&](QByteArray &i) { put32(i, a.dataEntry, 0xFFFFFF00u); }},
        {"dataSizeReachesPastSection", [&](QByteArray &i) { put32(i, a.dataEntry + 4, 0x00100000u); }},
        {"nameDirectoryIsRoot", [&](QByteArray &i) { put32(i, a.typeEntry + 4, 0x80000000u); }},
        {"noLanguages", [&](QByteArray &i) { put16(i, a.languageEntry - 16 + 14, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = valid;
        c.damage(damaged);
        // Only the first 250 bytes are read, and those are still there when the
        // declared size reaches past the section; the whole resource is not.
        const bool stillReadable = QLatin1String(c.name) == QLatin1String("dataSizeReachesPastSection");
        EXPECT_EQ(describeExactly(damaged), stillReadable ? kDescription : QString());
        // findResource returns the whole resource, so even the readable case must give a null
        // array here; it too reads from an exact-size copy.
        std::vector<char> copy(damaged.begin(), damaged.end());
        EXPECT_TRUE(PeResourceReader::findResource(QByteArray::fromRawData(copy.data(), qsizetype(copy.size())),
                                                   ResourceEntry::RtRcData, QStringLiteral("DESCRIPTION"))
                        .isNull());
    }
}

TEST(PeResourceReaderTest, EveryTruncationIsSafeAndOnlyCompleteDataCounts)
{
    const QByteArray image = imageWith({rcdata(QStringLiteral("DESCRIPTION"), utf16(kDescription))});
    // Stays -1 until the first prefix length whose description is not empty. From then on, every
    // longer prefix must give the full text, and every shorter one must give none.
    qsizetype firstComplete = -1;
    for (qsizetype n = 0; n <= image.size(); ++n) {
        const QString text = describeExactly(image.left(n));
        if (firstComplete < 0 && !text.isEmpty())
            firstComplete = n;
        SCOPED_TRACE(n);
        EXPECT_EQ(text, firstComplete >= 0 ? kDescription : QString());
    }
    // Complete means: through the last byte of the resource data.
    const Anatomy a(image);
    const quint32 section = a.resourceSection;
    // Turns the data entry's RVA into a file offset: subtract the section's virtual address
    // (offset 12 of its header) and add its raw-data pointer (offset 20). With RVA 0x3040, virtual
    // address 0x3000 and raw pointer 0x600, the data starts at 0x640, and the first complete
    // prefix is 0x640 plus the data size.
    const quint32 dataOffset = get32(image, a.dataEntry) - get32(image, section + 12) + get32(image, section + 20);
    EXPECT_EQ(firstComplete, qsizetype(dataOffset + get32(image, a.dataEntry + 4)));
}

// Packages built by the stand-in compiler, both bitnesses.
class StandinPackageTest : public testing::TestWithParam<const char *>
{
protected:
    QString build(const QString &dpk)
    {
        const QString folder = m_dir.path();
        QFile source(folder + QStringLiteral("/Tools.Pkg.dpk"));
        EXPECT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(dpk.toUtf8());
        source.close();
        const QString compiler = folder + QLatin1Char('/') + QLatin1String(GetParam());
        // QFile::link does not replace an existing file, so any earlier entry is removed first.
        QFile::remove(compiler);
        EXPECT_TRUE(QFile::link(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-dcc"), compiler));
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(compiler, {QStringLiteral("-Q"), QStringLiteral("-B"), source.fileName()});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().constData();
        return folder + QStringLiteral("/Tools.Pkg.bpl");
    }

    QTemporaryDir m_dir;
};

TEST_P(StandinPackageTest, DescriptionRoundTrips)
{
    const QString bpl = build(QStringLiteral(u"package Tools.Pkg;\n{$DESCRIPTION 'It''s Grüße 组件'}\nrequires rtl;\nend.\n"));
    EXPECT_EQ(PeResourceReader::readDescription(bpl), kDescription);

    QFile file(bpl);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    const bool wide = QLatin1String(GetParam()).contains(QLatin1String("64"));
    // Offset 0 of the optional header is its magic: 0x20B for PE32+ and 0x10B for PE32. A compiler
    // name containing 64 must therefore produce a 64-bit package.
    EXPECT_EQ(get16(image, Anatomy(image).optional), wide ? 0x20B : 0x10B);
    EXPECT_EQ(describeExactly(image), kDescription);
}

TEST_P(StandinPackageTest, PackageWithoutDescriptionHasNone)
{
    EXPECT_EQ(PeResourceReader::readDescription(build(QStringLiteral("package Tools.Pkg;\nend.\n"))), QString());
}

INSTANTIATE_TEST_SUITE_P(Bitness, StandinPackageTest, testing::Values("DCC32.EXE", "DCC64.EXE"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // Test names allow only letters, digits and underscores, so the
                             // extension is cut off: "DCC32.EXE" becomes "DCC32".
                             return QString::fromLatin1(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

TEST(PeResourceReaderTest, FileOverloadReadsOnlyRegularFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.bpl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(imageWith({rcdata(QStringLiteral("DESCRIPTION"), utf16(kDescription))}));
    file.close();
    EXPECT_EQ(PeResourceReader::readDescription(path), kDescription);
    EXPECT_EQ(PeResourceReader::readDescription(dir.filePath(QStringLiteral("missing.bpl"))), QString());
    // A directory, a missing path and a device all give an empty string; only a regular file is
    // read.
    EXPECT_EQ(PeResourceReader::readDescription(dir.path()), QString());
    EXPECT_EQ(PeResourceReader::readDescription(QStringLiteral("/dev/null")), QString());
}

} // namespace

namespace {

TEST(PeResourceReaderMachineTest, ReadsTheMachineOfImagesAndFiles)
{
    const QByteArray x86 = imageWith({}, PeImageWriter::Machine::X86);
    const QByteArray x64 = imageWith({}, PeImageWriter::Machine::X64);
    // 0x14C and 0x8664 are the COFF machine values for x86 and x64.
    EXPECT_EQ(PeResourceReader::readMachine(x86), std::optional<quint16>(0x14C));
    EXPECT_EQ(PeResourceReader::readMachine(x64), std::optional<quint16>(0x8664));
    // Not an image, cut inside the DOS header, cut before the PE header's machine field.
    EXPECT_EQ(PeResourceReader::readMachine(QByteArray("MZ not a PE image at all")), std::nullopt);
    EXPECT_EQ(PeResourceReader::readMachine(x64.left(0x30)), std::nullopt);
    const quint32 peOffset = qFromLittleEndian<quint32>(x64.constData() + 0x3C);
    // The two-byte machine field sits right after the four-byte signature, so a cut at peOffset +
    // 5 leaves only one of its bytes.
    EXPECT_EQ(PeResourceReader::readMachine(x64.left(peOffset + 5)), std::nullopt);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Pkg.bpl"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(x64);
    out.close();
    EXPECT_EQ(PeResourceReader::readMachine(file), std::optional<quint16>(0x8664));
    EXPECT_EQ(PeResourceReader::readMachine(dir.filePath(QStringLiteral("missing.bpl"))), std::nullopt);
    EXPECT_EQ(PeResourceReader::readMachine(dir.path()), std::nullopt);
}

} // namespace
