/*
 * Wraps one installed IDE version: reads its install folder and registry settings, builds projects
 * with the matching command-line compiler, and edits the registry lists of known packages, experts
 * and library search paths. The constructor reads RootDir, the library folders, the package output
 * folders, the experts and the known packages, and reports error 0 when the Bin folder is missing.
 * Build checks the compiler and quotes, adds temporary options and hands over to TkvDCC::Build;
 * Install builds and then registers the package. Registry refusals come back through *Why, and the
 * package and expert lists in memory are kept matching what the registry holds.
 */
#include "TkvDelphiTool.h"

#include "platform/EListError.h"
#include "platform/WindowsPath.h"
#include "toolchain/IkvRegistryKey.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiClosedFiles.h"
#include "toolchain/TkvDelphiClosedProjects.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QtGlobal>

namespace {

// Longer values of the environment variable are not taken (the system's path limit).
constexpr qsizetype kMaxEnvironmentValue = 260;

// Gives the option list back to the caller however the compile ends.
class OptionsRestorer
{
public:
    OptionsRestorer(QStringList &options, const QStringList &saved) : m_options(options), m_saved(saved) {}
    // Copies the saved list back on scope exit, also when the compile throws, so options added for
    // one compile never pile up into the next. Both referenced lists must outlive the restorer.
    ~OptionsRestorer() { m_options = m_saved; }
    OptionsRestorer(const OptionsRestorer &) = delete;
    OptionsRestorer &operator=(const OptionsRestorer &) = delete;

private:
    QStringList &m_options;
    const QStringList &m_saved;
};

bool fail(QString *Why, const QString &reason)
{
    // A null Why just drops the reason; the result is always false, so callers can return it
    // directly.
    if (Why)
        *Why = reason;
    return false;
}

// True when the change was made; otherwise its reason goes to *Why.
bool succeeded(const RegistryResult &result, QString *Why)
{
    return result || fail(Why, result.error());
}

QString missingFile(const QString &what, const QString &file)
{
    return QStringLiteral("The %1 %2 does not exist").arg(what, file);
}

} // namespace

TkvDelphiTool::TkvDelphiTool(const TDelphiVersionData &AData, HostContextPtr host)
    : TkvDCC(QString(), host->paths()),
      FHost(host),
      FVersionData(AData),
      FClosedFiles(std::make_unique<TkvDelphiClosedFiles>(AData, host)),
      FClosedProjects(std::make_unique<TkvDelphiClosedProjects>(AData, host))
{
    const QString binDir = ReadInstallation();
    // FBinPath is set even when the folder is missing; FErrorInfo then holds the message of error
    // 0.
    if (!Paths().folderExists(binDir))
        FErrorInfo = SetError(0);
    FBinPath = binDir;
}

TkvDelphiTool::~TkvDelphiTool() = default;

QString TkvDelphiTool::ErrorMessage(std::int32_t Code)
{
    // Codes 1 to 3 are indexed by target platform in Build. Unknown codes give an empty message.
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
    case ErrorQuoteInPath:
        return QStringLiteral(u"路径中含有双引号, 无法传给编译器.");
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
    // Records the code and fires OnErrorCode, but does not stop the caller; each caller decides
    // whether to return.
    const QString message = ErrorMessage(Code);
    FErrorCode = Code;
    if (FOnErrorCode)
        FOnErrorCode(Code, message);
    return message;
}

TkvRegistryRoot TkvDelphiTool::Registry() const
{
    return TkvRegistryRoot(FHost->registry());
}

QString TkvDelphiTool::ReadString(const QString &Key, const QString &Name) const
{
    return Registry().OpenKey(Key)->GetStrValue(Name);
}

bool TkvDelphiTool::WriteString(const QString &Key, const QString &Name, const QString &Value, QString *Why)
{
    return succeeded(Registry().OpenKey(Key)->SetStrValue(Name, Value), Why);
}

// Reads RootDir and everything below it; gives the compiler folder.
QString TkvDelphiTool::ReadInstallation()
{
    // RootDir is given a trailing backslash so that "Bin\" and "lib\" can be appended directly.
    FRootDir = WindowsPath::withTrailingBackslash(ReadString(FVersionData.RootKey, QStringLiteral("RootDir")));
    FVersion = static_cast<std::uint8_t>(FVersionData.Version);
    FVersionName = FVersionData.VersionName;
    FDelphiVersion = FVersionData.IDEVersion;

    const QString binDir = FRootDir + QStringLiteral("Bin\\");
    // Without a Bin folder, none of the library, output, expert or package data is read.
    if (!Paths().folderExists(binDir))
        return binDir;
    FillLibraryFolders();
    ReadPackageOutputs();
    LoadExperts();
    LoadKnownPackages();
    return binDir;
}

void TkvDelphiTool::FillLibraryFolders()
{
    const QString &r = FRootDir;
    // Before XE2 only slot 2 is filled. XE2 to XE5 fill all six debug and release folders of the
    // three platforms. Other versions leave the slots as they were.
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
    // XE2 to XE5 keep output folders per platform, and the Win32 one is the one read.
    const bool perPlatform = FDelphiVersion >= DelphiXE2 && FDelphiVersion <= DelphiXE5;
    return FVersionData.RootKey + (perPlatform ? QStringLiteral("\\Library\\Win32") : QStringLiteral("\\Library"));
}

void TkvDelphiTool::ReadPackageOutputs()
{
    const QString key = PackageOutputKey();
    SetBplOutput(ExpandPathMacro(ReadString(key, QStringLiteral("Package DPL Output"))));
    SetDcpOutput(ExpandPathMacro(ReadString(key, QStringLiteral("Package DCP Output"))));
}

// Only values that use a macro count; a plain folder name in the registry is not
// taken. Only the first macro of the value is resolved.
QString TkvDelphiTool::ExpandPathMacro(const QString &Value) const
{
    if (!Value.contains(QLatin1Char('$')))
        return QString();
    // Example: "$(BDSCOMMONDIR)\Bpl" gives the name "BDSCOMMONDIR". If that resolves to an
    // existing "C:\Common\", the result is "C:\Common\Bpl", returned only if that folder exists
    // too. Only the first '(' and the first ')' are looked at.
    const qsizetype open = Value.indexOf(QLatin1Char('('));
    const qsizetype close = Value.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return QString();
    const QString name = Value.mid(open + 1, close - open - 1);
    const QString macroValue = MacroValue(name);
    if (!Paths().folderExists(macroValue))
        return QString();
    QString expanded = Value;
    // The macro's trailing backslash is dropped so that a value continuing with '\' gets no
    // doubled separator.
    expanded.replace(QStringLiteral("$(") + name + QLatin1Char(')'), WindowsPath::withoutTrailingBackslash(macroValue),
                     Qt::CaseInsensitive);
    return Paths().folderExists(expanded) ? expanded : QString();
}

QString TkvDelphiTool::MacroValue(const QString &Name) const
{
    // Names match case-sensitively. Any other name gives an empty value, which then fails the
    // folder check in ExpandPathMacro.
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
    // An over-long value is treated as unset.
    if (dir.size() >= kMaxEnvironmentValue)
        dir.clear();
    // Normalised to no trailing backslash, so the last split part is the folder name itself.
    dir = StripTrailingBackslash(WindowsPath::withTrailingBackslash(dir));
    // Example: "...\Studio\7.0" loses "7.0" and becomes "...\Studio\" plus VersionStr plus '\'.
    // Values without ".0" come back without a trailing backslash.
    if (!dir.contains(QLatin1String(".0")))
        return dir;
    const QString backslash(WindowsPath::Backslash);
    TStringArray parts = SplitString(dir, backslash);
    parts.removeLast();
    QString rebuilt;
    for (const QString &part : parts)
        rebuilt += part + backslash;
    return rebuilt + FVersionData.VersionStr + backslash;
}

void TkvDelphiTool::SetOutputFolder(QString &Field, const QString &V)
{
    // An unchanged value does nothing. The first value is stored as given, and later ones lose
    // their trailing backslash.
    if (V == Field)
        return;
    if (Field.isEmpty()) {
        Field = V;
        return;
    }
    Field = WindowsPath::withoutTrailingBackslash(V);
}

void TkvDelphiTool::SetTargetPlatforms(TTargetPlatforms V)
{
    if (V == FTargetPlatforms)
        return;
    // Only XE2 to XE5 may target another platform; other versions stay at 32-bit Windows. The
    // platform value is reused as the compiler kind, so both enumerations must list their members
    // in the same order.
    const bool multiPlatform = FDelphiVersion >= DelphiXE2 && FDelphiVersion <= DelphiXE5;
    FTargetPlatforms = multiPlatform ? V : TpWindows32bt;
    SetDCCType(static_cast<TDCCType>(FTargetPlatforms));
}

const QString &TkvDelphiTool::LibraryFolder() const
{
    // Any configuration other than BcDebug counts as release.
    const bool debug = FBuilConfigurations == BcDebug;
    switch (FTargetPlatforms) {
    case TpWindows64bt: return debug ? WinDegbugLib64() : WinReleaseLib64();
    case TpOSX: return debug ? OsxDegbugLib32() : OsxReleaseLib32();
    case TpWindows32bt: break;
    }
    return debug ? WinDegbugLib32() : WinReleaseLib32();
}

// Everything that goes between quotes on the command line.
bool TkvDelphiTool::HasQuote(const QString &ProjectFile) const
{
    const QChar quote = QLatin1Char('"');
    for (const QString &path : {ProjectFile, FSearchPath, LibraryFolder(), FBplOutput, FDcpOutput, FDcuOutput, FOutput}) {
        if (path.contains(quote))
            return true;
    }
    return false;
}

void TkvDelphiTool::AddCompileOptions(const QString &ProjectFile)
{
    if (FBuilConfigurations == BcDebug)
        FOptions.append(QStringLiteral("-v"));
    // Example: for release, library "C:\D\lib\win32\release", project "D:\Work\a.dpr" and search
    // path "X;Y", the option is -u"C:\D\lib\win32\release;D:\Work;X;Y".
    QString units = QStringLiteral("-u\"") + LibraryFolder() + QLatin1Char(';')
                    + StripTrailingBackslash(WindowsPath::folderOf(ProjectFile));
    if (!FSearchPath.isEmpty())
        units += QLatin1Char(';') + FSearchPath;
    FOptions.append(units + QLatin1Char('"'));
    const std::pair<const char *, const QString *> folders[] = {
        {"-LE", &FBplOutput}, {"-LN", &FDcpOutput}, {"-N0", &FDcuOutput}, {"-E", &FOutput}};
    for (const auto &[option, folder] : folders) {
        // Output folders that are empty or do not exist are left out rather than passed.
        if (!folder->isEmpty() && Paths().folderExists(*folder))
            FOptions.append(QLatin1String(option) + QLatin1Char('"') + *folder + QLatin1Char('"'));
    }
}

bool TkvDelphiTool::Build(const QString &ProjectFile)
{
    if (!Paths().fileExists(ProjectFile))
        SetError(4);
    // Snapshot of the caller's options, which OptionsRestorer below copies back after the compile.
    FOptionsText = FOptions;
    static const std::int32_t missingCompiler[] = {1, 2, 3};
    // The platform value picks both the compiler file name and the error code from 1 to 3, so both
    // follow the platform order.
    if (!Paths().fileExists(FBinPath + CompilerFileName(static_cast<TDCCType>(FTargetPlatforms)))) {
        SetError(missingCompiler[FTargetPlatforms]);
        return false;
    }
    // A quote inside a quoted path would split the compiler's arguments.
    if (HasQuote(ProjectFile)) {
        SetError(ErrorQuoteInPath);
        return false;
    }
    // Options are added only from here on, and every exit after this point, exceptions included,
    // restores them.
    OptionsRestorer restore(FOptions, FOptionsText);
    AddCompileOptions(ProjectFile);
    return TkvDCC::Build(ProjectFile);
}

QString TkvDelphiTool::KnownPackagesKey() const
{
    return FVersionData.RootKey + QStringLiteral("\\Known Packages");
}

QString TkvDelphiTool::ExpertsKey() const
{
    return FVersionData.RootKey + QStringLiteral("\\Experts");
}

void TkvDelphiTool::LoadKnownPackages()
{
    const IkvRegistryKeyPtr key = Registry().OpenKey(KnownPackagesKey());
    // Each value of the key is one package: its name is the file, and its data is the description.
    for (const QString &name : key->GetNames())
        FPackageInfoList.push_back({AnsiShortString(name), AnsiShortString(key->GetStrValue(name))});
}

void TkvDelphiTool::ReloadRegistrations()
{
    // Both loaders append, so the lists are emptied first.
    FPackageInfoList.clear();
    FExperts.clear();
    LoadKnownPackages();
    LoadExperts();
}

void TkvDelphiTool::LoadExperts()
{
    const IkvRegistryKeyPtr key = Registry().OpenKey(ExpertsKey());
    for (const QString &name : key->GetNames())
        FExperts.append(name + QLatin1Char(',') + key->GetStrValue(name));
}

bool TkvDelphiTool::AddPackage(const QString &FileName, const QString &Description, QString *Why)
{
    if (!Paths().fileExists(FileName))
        return fail(Why, missingFile(QStringLiteral("package file"), FileName));
    // The record is cached only after the registry has accepted the value.
    if (!WriteString(KnownPackagesKey(), FileName, Description, Why))
        return false;
    FPackageInfoList.push_back({AnsiShortString(FileName), AnsiShortString(Description)});
    return true;
}

bool TkvDelphiTool::RemovePackage(int Index, QString *Why)
{
    EListError::check(Index, PackagesCount());
    const auto it = FPackageInfoList.begin() + Index;
    const IkvRegistryKeyPtr key = Registry().OpenKey(KnownPackagesKey());
    const RegistryResult result = key->ValueDelete(it->Filename);
    // A refused change (Wine running, a damaged user.reg) keeps the record, so
    // that the list still says what the registry holds and trying again works.
    if (result || !key->ValueExists(it->Filename))
        FPackageInfoList.erase(it);
    return succeeded(result, Why);
}

int TkvDelphiTool::IndexOfPackage(const QString &Bplfile) const
{
    // Matches the file name exactly and case-sensitively; returns -1 when it is absent.
    for (int i = 0; i < PackagesCount(); ++i) {
        if (FPackageInfoList[static_cast<std::size_t>(i)].Filename == Bplfile)
            return i;
    }
    return -1;
}

bool TkvDelphiTool::RemovePackage(const QString &Bplfile, QString *Why)
{
    const int index = IndexOfPackage(Bplfile);
    if (index >= 0)
        return RemovePackage(index, Why);
    return fail(Why, QStringLiteral("The package %1 is not in the list of known packages").arg(Bplfile));
}

bool TkvDelphiTool::UnInstall(const QString &BplFile, QString *Why)
{
    // When the file is gone, only the known-packages value is deleted and the package cache is
    // left alone.
    if (!Paths().fileExists(BplFile))
        return succeeded(Registry().OpenKey(KnownPackagesKey())->ValueDelete(BplFile), Why);
    // The result tells only about the cache entry. A registry that refused the
    // removal would refuse that deletion too, after another wait for Wine.
    QString removeWhy;
    if (!RemovePackage(BplFile, &removeWhy) && IndexOfPackage(BplFile) >= 0)
        return fail(Why, removeWhy);
    const QString cacheKey = FVersionData.RootKey + QStringLiteral("\\Package Cache\\") + ExtractFileNameOnly(BplFile, false, true);
    const TkvRegistryRoot root = Registry();
    // A missing cache key is reported as a failure even though the known-packages entry is already
    // removed.
    if (!root.KeyExists(cacheKey))
        return fail(Why, QStringLiteral("The package %1 has no entry in the package cache").arg(BplFile));
    return succeeded(root.DeleteKey(cacheKey), Why);
}

bool TkvDelphiTool::Install(const QString &ProjectFile, QString *Why)
{
    if (!Build(ProjectFile))
        return fail(Why, QStringLiteral("The package %1 could not be built").arg(ProjectFile));
    // The .bpl is looked for in the package output folder when that folder exists, otherwise
    // beside the project.
    const QString folder = Paths().folderExists(FBplOutput) ? FBplOutput : WindowsPath::folderOf(ProjectFile);
    const QString packageFile = WindowsPath::join(folder, ExtractFileNameOnly(ProjectFile, false, false) + QStringLiteral(".bpl"));
    QString description = ReadPackageDescription(packageFile, Paths());
    // OnAddPackage may veto the registration, and a veto still counts as success.
    if (FAddPackage) {
        bool add = true;
        FAddPackage(add, packageFile, description);
        if (!add)
            return true;
    }
    return AddPackage(packageFile, description, Why);
}

bool TkvDelphiTool::AddExpert(const QString &Expertname, const QString &Filename, QString *Why)
{
    if (!Paths().fileExists(Filename))
        return fail(Why, missingFile(QStringLiteral("expert file"), Filename));
    if (!WriteString(ExpertsKey(), Expertname, Filename, Why))
        return false;
    // Entries are "name,file" strings; RemoveExpert(int) passes field 1 of the entry back as the
    // expert name.
    FExperts.append(Expertname + QLatin1Char(',') + Filename);
    return true;
}

bool TkvDelphiTool::RemoveExpert(int Index, QString *Why)
{
    EListError::check(Index, FExperts.size());
    return RemoveExpert(GetDelimitedField(FExperts.at(Index), QStringLiteral(","), 1), Why);
}

bool TkvDelphiTool::RemoveExpert(const QString &Expertname, QString *Why)
{
    const RegistryResult result = Registry().OpenKey(ExpertsKey())->ValueDelete(Expertname);
    // Rebuilt from the registry whatever the result, so the list shows what the registry holds
    // after a refused delete too.
    FExperts.clear();
    LoadExperts();
    return succeeded(result, Why);
}

QString TkvDelphiTool::SearchPathKey(TDelphiPlatform DelphiPlatform) const
{
    QString sub = QStringLiteral("\\Library");
    if (FDelphiVersion == DelphiXE) {
        sub += QStringLiteral("\\Win32");
    } else if (FDelphiVersion >= DelphiXE2 && FDelphiVersion <= DelphiXE5) {
        // Only XE2 to XE5 have per-platform keys, and DelphiPlatform must be 0 to 2 to index this
        // table. XE always uses Win32, and older versions use the Library key itself.
        static const char *const platformKeys[] = {"\\Win32", "\\Win64", "\\OSX32"};
        sub += QLatin1String(platformKeys[DelphiPlatform]);
    }
    return FVersionData.RootKey + sub;
}

bool TkvDelphiTool::AddSearchPath(const QString &Path, TDelphiPlatform DelphiPlatform, QString *Why)
{
    // An empty Path writes nothing and counts as success.
    if (Path.isEmpty())
        return true;
    const QString key = SearchPathKey(DelphiPlatform);
    const QString name = QStringLiteral("Search Path");
    const QString stored = ReadString(key, name);
    const QString semicolon = QStringLiteral(";");
    const TStringArray added = Path.contains(QLatin1Char(';')) ? SplitString(Path, semicolon) : TStringArray{Path};
    const TStringArray existing = stored.isEmpty() ? TStringArray()
                                  : stored.contains(QLatin1Char(';')) ? SplitString(stored, semicolon)
                                                                      : TStringArray{stored};
    // Example: stored "A;B" with Path "B;C" writes "A;B;C". With nothing stored, Path is written
    // as given, empty parts included.
    QString merged = Path;
    if (!existing.isEmpty()) {
        merged = stored;
        for (const QString &entry : added) {
            if (!entry.isEmpty() && !existing.contains(entry))
                merged += semicolon + entry;
        }
    }
    return WriteString(key, name, merged, Why);
}
