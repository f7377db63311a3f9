#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Shared enumerations of the toolchain. Their order is their value: TDelphiVersion is
// also the row index of the version table, and TDCCType follows TTargetPlatforms.
enum TDelphiVersion : std::int32_t {
    VersionUnknown,
    Delphi7,
    Delphi2005,
    Delphi2006,
    Delphi2007,
    Delphi2009,
    Delphi2010,
    DelphiXE,
    DelphiXE2,
    DelphiXE3,
    DelphiXE4,
    DelphiXE5,
};

enum TTargetPlatforms : std::uint8_t { TpWindows32bt, TpWindows64bt, TpOSX };
enum TBuilConfigurations : std::uint8_t { BcRelease, BcDebug };
enum TDelphiPlatform : std::uint8_t { dpWin32, dpWin64, dpOsx };
enum TDCCType : std::uint8_t { DCC32, DCC64, DCCOSX };

// One row of the version table.
struct TDelphiVersionData
{
    QString VersionStr;  // the IDE's registry version number, "7.0" .. "12.0"
    QString VersionName; // display name, "Delphi 2007"
    QString RootKey;     // below HKEY_CURRENT_USER
    std::int32_t Version = 0; // compiler version number
    TDelphiVersion IDEVersion = VersionUnknown;

    friend bool operator==(const TDelphiVersionData &, const TDelphiVersionData &) = default;
};

// The fixed table of the IDE versions the program knows, indexed by TDelphiVersion.
// Row VersionUnknown is a placeholder and is never enumerated.
class DelphiVersionTable
{
public:
    static constexpr int Count = 12;

    static const std::array<TDelphiVersionData, Count> &Rows();
    static const TDelphiVersionData &Row(TDelphiVersion version);

    // Delphi7 .. DelphiXE5: the rows that stand for a real IDE.
    static constexpr TDelphiVersion First = Delphi7;
    static constexpr TDelphiVersion Last = DelphiXE5;
};
