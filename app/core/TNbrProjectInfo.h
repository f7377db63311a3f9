#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The project-info file's one record: 1332 bytes, no header, no padding. Each
// text field is a length byte followed by the text in the ANSI code page and
// zero bytes up to the field's end; the record ends with three single bytes.
// The texts are held here as those ANSI bytes, so the record is the file's
// content byte for byte.
struct TNbrProjectInfo
{
    static constexpr int Size = 1332;

    QByteArray ProjectPath;     // the .dpr or .dpk
    QByteArray OutputDir;
    QByteArray BplDir;
    QByteArray DcpDir;
    QByteArray DcuDir;
    QByteArray SearchPath32;
    QByteArray SearchPath64;
    QByteArray SearchPathOsx;
    QByteArray CompilerOptions; // the options' lines, each followed by CR LF
    std::uint8_t IsPackage = 0;     // 1 for a package
    std::uint8_t IdeVersion = 0;    // ordinal of TDelphiVersion
    std::uint8_t PlatformIndex = 0; // 0 Win32Bit, 1 Win64Bit, 2 OSX

    // Where a text lives in the record and how many bytes of text it holds.
    struct TextField
    {
        const char *name;        // the field's name, as messages show it
        const char *description; // what it holds, for the user
        int offset;
        int maxLength;
        QByteArray TNbrProjectInfo::*member;
    };
    static const std::array<TextField, 9> &TextFields();

    // The 1332 bytes. A text longer than its field is the caller's fault
    // (ProjectInfoFields refuses such a record); it is cut here rather than
    // spill into the next field.
    QByteArray toBytes() const;

    // The record in the first 1332 bytes; all zeros when there are fewer. A
    // length byte beyond its field's size reads as the whole field.
    static TNbrProjectInfo fromBytes(const QByteArray &bytes);

    friend bool operator==(const TNbrProjectInfo &, const TNbrProjectInfo &) = default;
};
