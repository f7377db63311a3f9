/*
 * Builds the fixed version table once from literals and looks rows up by TDelphiVersion.
 * Out-of-range values fall back to the placeholder row, which holds NUL strings.
 */
#include "DelphiVersionTable.h"

namespace {

// Converts the Latin-1 literals and fills the fields in the order TDelphiVersionData declares
// them.
TDelphiVersionData row(const char *versionStr, const char *name, const char *rootKey, std::int32_t version,
                       TDelphiVersion ideVersion)
{
    return TDelphiVersionData{QString::fromLatin1(versionStr), QString::fromLatin1(name),
                              QString::fromLatin1(rootKey), version, ideVersion};
}

std::array<TDelphiVersionData, DelphiVersionTable::Count> makeRows()
{
    // The placeholder's strings are one U+0000 each, as the stored table has them.
    const QString nul(QChar(0));
    // Rows must follow the TDelphiVersion order, because Row() indexes by enum value:
    // VersionUnknown is row 0 and DelphiXE5 is row 11, the last of Count.
    return {{
        {nul, nul, nul, 0, VersionUnknown},
        row("7.0", "Delphi 7", "Software\\Borland\\Delphi\\7.0", 7, Delphi7),
        row("3.0", "Delphi 2005", "Software\\Borland\\BDS\\3.0", 9, Delphi2005),
        row("4.0", "Delphi 2006", "Software\\Borland\\BDS\\4.0", 10, Delphi2006),
        row("5.0", "Delphi 2007", "Software\\Borland\\BDS\\5.0", 11, Delphi2007),
        row("6.0", "Delphi 2009", "Software\\CodeGear\\BDS\\6.0", 12, Delphi2009),
        row("7.0", "Delphi 2010", "Software\\CodeGear\\BDS\\7.0", 14, Delphi2010),
        row("8.0", "Delphi XE", "Software\\Embarcadero\\BDS\\8.0", 15, DelphiXE),
        row("9.0", "Delphi XE2", "Software\\Embarcadero\\BDS\\9.0", 16, DelphiXE2),
        row("10.0", "Delphi XE3", "Software\\Embarcadero\\BDS\\10.0", 17, DelphiXE3),
        row("11.0", "Delphi XE4", "Software\\Embarcadero\\BDS\\11.0", 18, DelphiXE4),
        row("12.0", "Delphi XE5", "Software\\Embarcadero\\BDS\\12.0", 19, DelphiXE5),
    }};
}

} // namespace

const std::array<TDelphiVersionData, DelphiVersionTable::Count> &DelphiVersionTable::Rows()
{
    // As a function-local static, the table is built on the first call only, and every later call
    // returns the same array.
    static const std::array<TDelphiVersionData, Count> rows = makeRows();
    return rows;
}

const TDelphiVersionData &DelphiVersionTable::Row(TDelphiVersion version)
{
    const int index = static_cast<int>(version);
    // Any value outside 0..11, such as 12 or -1 from a cast, maps to row 0, so at() never throws.
    return Rows().at(index >= 0 && index < Count ? index : 0);
}
