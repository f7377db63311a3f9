#include "TkvDelphiTool.h"

#include "platform/EListError.h"
#include "toolchain/IkvRegistryKey.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QtGlobal>

namespace {

const QChar kBackslash = QLatin1Char('\\');

// Longer values of the environment variable are not taken (the system's path limit).
constexpr qsizetype kMaxEnvironmentValue = 260;

QString readRegistryString(const QString &key, const QString &name)
{
    return TkvRegistryRoot(RegistryHive::CurrentUser).OpenKey(key)->GetStrValue(name);
}

QString withoutTrailingDelimiter(const QString &path)
{
    return path.endsWith(kBackslash) ? path.chopped(1) : path;
}

} // namespace

TkvDelphiTool::TkvDelphiTool(const TDelphiVersionData &AData, const WinePathMapper &paths) : FPaths(paths)
{
    FErrorInfo.clear();
    FVersionData = AData;
    const QString binDir = ReadInstallation();
    if (!FPaths.folderExists(binDir))
        FErrorInfo = SetError(0);
    FBinPath = binDir;
}

TkvDelphiTool::~TkvDelphiTool() = default;

QString TkvDelphiTool::ErrorMessage(std::int32_t Code)
{
    switch (Code) {
    case 0:
        return QStringLiteral(u"读取Bin文件夹路径失败.");
    case 1:
        return QStringLiteral(u"DCC32.EXE 文件不存在.");
    case 2:
        return QStringLiteral(u"DCC64.EXE 文件不存在.");
    case 3:
        return QStringLiteral(u"DCCOSX.EXE 文件不存在.");
    case 4:
        return QStringLiteral(u"工程文件不存在.");
    default:
        return QString();
    }
}

TPackageInfo TkvDelphiTool::Packages(int Index) const
{
    EListError::check(Index, PackagesCount());
    return FPackageInfoList[static_cast<std::size_t>(Index)];
}

QString TkvDelphiTool::SetError(std::int32_t Code)
{
    const QString message = ErrorMessage(Code);
    FErrorCode = Code;
    if (FOnErrorCode)
        FOnErrorCode(Code, message);
    return message;
}

// Reads RootDir and everything below it; gives the compiler folder.
QString TkvDelphiTool::ReadInstallation()
{
    FRootDir = readRegistryString(FVersionData.RootKey, QStringLiteral("RootDir"));
    if (!FRootDir.endsWith(kBackslash))
        FRootDir += kBackslash;
    FVersion = static_cast<std::uint8_t>(FVersionData.Version);
    FVersionName = FVersionData.VersionName;
    FDelphiVersion = FVersionData.IDEVersion;

    const QString binDir = FRootDir + QStringLiteral("Bin\\");
    if (!FPaths.folderExists(binDir))
        return binDir;
    FillLibraryFolders();
    ReadPackageOutputs();
    return binDir;
}

void TkvDelphiTool::FillLibraryFolders()
{
    const QString &r = FRootDir;
    if (FDelphiVersion >= Delphi7 && FDelphiVersion <= Delphi2010) {
        FLibrarys[2] = r + QStringLiteral("lib\\");
    } else if (FDelphiVersion == DelphiXE) {
        FLibrarys[2] = r + QStringLiteral("lib\\win32\\release");
    } else if (FDelphiVersion >= DelphiXE2 && FDelphiVersion <= DelphiXE5) {
        FLibrarys[0] = r + QStringLiteral("lib\\win32\\debug");
        FLibrarys[1] = r + QStringLiteral("lib\\win64\\debug");
        FLibrarys[2] = r + QStringLiteral("lib\\win32\\release");
        FLibrarys[3] = r + QStringLiteral("lib\\win64\\release");
        FLibrarys[4] = r + QStringLiteral("lib\\osx32\\debug");
        FLibrarys[5] = r + QStringLiteral("lib\\osx32\\release");
    }
}

QString TkvDelphiTool::PackageOutputKey() const
{
    const bool perPlatform = FDelphiVersion >= DelphiXE2 && FDelphiVersion <= DelphiXE5;
    return FVersionData.RootKey + (perPlatform ? QStringLiteral("\\Library\\Win32") : QStringLiteral("\\Library"));
}

void TkvDelphiTool::ReadPackageOutputs()
{
    const QString key = PackageOutputKey();
    SetBplOutput(ExpandPathMacro(readRegistryString(key, QStringLiteral("Package DPL Output"))));
    SetDcpOutput(ExpandPathMacro(readRegistryString(key, QStringLiteral("Package DCP Output"))));
}

// Only values that use a macro count; a plain folder name in the registry is not
// taken. Only the first macro of the value is resolved.
QString TkvDelphiTool::ExpandPathMacro(const QString &Value) const
{
    if (!Value.contains(QLatin1Char('$')))
        return QString();
    const qsizetype open = Value.indexOf(QLatin1Char('('));
    const qsizetype close = Value.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return QString();
    const QString name = Value.mid(open + 1, close - open - 1);
    const QString macroValue = MacroValue(name);
    if (!FPaths.folderExists(macroValue))
        return QString();
    QString expanded = Value;
    expanded.replace(QStringLiteral("$(") + name + QLatin1Char(')'), withoutTrailingDelimiter(macroValue),
                     Qt::CaseInsensitive);
    return FPaths.folderExists(expanded) ? expanded : QString();
}

QString TkvDelphiTool::MacroValue(const QString &Name) const
{
    if (Name == QLatin1String("BDSCOMMONDIR"))
        return BdsCommonDir();
    if (Name == QLatin1String("DELPHI"))
        return FRootDir;
    return QString();
}

// The environment names the common folder of the newest IDE that set it; a
// folder named after a version number is moved to this IDE's number.
QString TkvDelphiTool::BdsCommonDir() const
{
    QString dir = qEnvironmentVariable("BDSCOMMONDIR");
    if (dir.size() >= kMaxEnvironmentValue)
        dir.clear();
    if (!dir.endsWith(kBackslash))
        dir += kBackslash;
    dir = StripTrailingBackslash(dir);
    if (!dir.contains(QLatin1String(".0")))
        return dir;
    TStringArray parts = SplitString(dir, QString(kBackslash));
    parts.removeLast();
    QString rebuilt;
    for (const QString &part : parts)
        rebuilt += part + kBackslash;
    return rebuilt + FVersionData.VersionStr + kBackslash;
}

void TkvDelphiTool::SetOutputFolder(QString &Field, const QString &V)
{
    if (V == Field)
        return;
    if (Field.isEmpty()) {
        Field = V;
        return;
    }
    Field = V.endsWith(kBackslash) ? V.chopped(1) : V;
}
