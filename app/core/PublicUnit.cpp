/*
 * Small lookups that match a file name against an IDE version's installed packages or experts,
 * plus one that turns a platform name into a platform value. Both searches compare only the
 * file-name part of a path, without regard to case. Each search stops at its first match and
 * writes the out parameter only on success.
 */
#include "app/core/PublicUnit.h"

#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiTool.h"

namespace {

bool sameFileName(const QString &path, const QString &fileName)
{
    // Both sides are upper-cased, so "Foo.bpl" matches "FOO.BPL".
    return ExtractFileNameOnly(path, false, true).toUpper() == fileName.toUpper();
}

} // namespace

TTargetPlatforms PlatformOfName(const QString &Name)
{
    if (Name == QLatin1String("Win64Bit"))
        return TpWindows64bt;
    if (Name == QLatin1String("OSX"))
        return TpOSX;
    // "Win32Bit" and any unknown text, including an empty one, fall through to Win32.
    return TpWindows32bt;
}

bool FindInstalledPackage(const TkvDelphiTool &Tool, const QString &FileName, QString &Path)
{
    for (int i = 0; i < Tool.PackagesCount(); ++i) {
        const QString registered = Tool.Packages(i).Filename;
        if (sameFileName(registered, FileName)) {
            Path = registered;
            return true;
        }
    }
    return false;
}

bool FindInstalledExpert(const TkvDelphiTool &Tool, const QString &FileName, QString &Name)
{
    for (const QString &entry : Tool.Experts()) {
        // Each expert entry is comma-delimited. Field 2 is compared to FileName, and field 1 is
        // what is returned.
        if (sameFileName(GetDelimitedField(entry, QStringLiteral(","), 2), FileName)) {
            Name = GetDelimitedField(entry, QStringLiteral(","), 1);
            return true;
        }
    }
    return false;
}
