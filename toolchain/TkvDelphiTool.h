#pragma once

#include "platform/HostContext.h"
#include "toolchain/DelphiVersionTable.h"
#include "toolchain/KvTextHelpers.h"
#include "toolchain/TkvDCC.h"
#include "toolchain/TPackageInfo.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TkvDelphiClosedFiles;
class TkvDelphiClosedProjects;
class TkvRegistryRoot;

using TOnErrorCode = std::function<void(std::int32_t ErrorCode, const QString &ErrorInfo)>;
using TOnAddPackage = std::function<void(bool &Add, const QString &BPLFile, QString &Description)>;

// One installed IDE version: where it lives, its compiler and library folders, where
// it puts built packages, and the settings of the next compile. Everything is read
// once, when the object is made; the object never fails to be made, a broken
// installation shows in ErrorInfo()/ErrorCode() instead.
//
// All paths are Windows paths of the host's prefix; the file-system checks go
// through its path layer and the registry is the prefix's own.
class TkvDelphiTool : public TkvDCC
{
public:
    TkvDelphiTool(const TDelphiVersionData &AData, HostContextPtr host);
    ~TkvDelphiTool() override;

    // Error codes and their messages; an unknown code has an empty message.
    static QString ErrorMessage(std::int32_t Code);
    // A path holding '"' cannot be put between quotes on a command line.
    static constexpr std::int32_t ErrorQuoteInPath = 5;

    std::uint8_t VersionID() const { return FVersion; }
    TDelphiVersion Version() const { return FDelphiVersion; }
    const QString &VersionName() const { return FVersionName; }
    const TDelphiVersionData &VersionData() const { return FVersionData; }
    // The prefix this IDE is installed in.
    const HostContextPtr &Host() const { return FHost; }

    const QString &WinDegbugLib32() const { return FLibrarys[0]; }
    const QString &WinDegbugLib64() const { return FLibrarys[1]; }
    const QString &WinReleaseLib32() const { return FLibrarys[2]; }
    const QString &WinReleaseLib64() const { return FLibrarys[3]; }
    const QString &OsxDegbugLib32() const { return FLibrarys[4]; }
    const QString &OsxReleaseLib32() const { return FLibrarys[5]; }

    const QString &ErrorInfo() const { return FErrorInfo; }
    std::int32_t ErrorCode() const { return FErrorCode; }

    // The output folders: the first value keeps a trailing '\', later ones lose it.
    const QString &Output() const { return FOutput; }
    void SetOutput(const QString &V) { SetOutputFolder(FOutput, V); }
    const QString &BplOutput() const { return FBplOutput; }
    void SetBplOutput(const QString &V) { SetOutputFolder(FBplOutput, V); }
    const QString &DcpOutput() const { return FDcpOutput; }
    void SetDcpOutput(const QString &V) { SetOutputFolder(FDcpOutput, V); }
    const QString &DcuOutput() const { return FDcuOutput; }
    void SetDcuOutput(const QString &V) { SetOutputFolder(FDcuOutput, V); }

    const QString &SearchPath() const { return FSearchPath; }
    void SetSearchPath(const QString &V) { FSearchPath = V; }

    TTargetPlatforms TargetPlatforms() const { return FTargetPlatforms; }
    // Only XE2 .. XE5 compile for other platforms than Win32; the compiler follows.
    void SetTargetPlatforms(TTargetPlatforms V);
    TBuilConfigurations BuilConfigurations() const { return FBuilConfigurations; }
    void SetBuilConfigurations(TBuilConfigurations V) { FBuilConfigurations = V; }

    // The compiler folder, R + "Bin\", set even when the folder is missing.
    const QString &BinDir() const { return FBinPath; }

    // Compiles ProjectFile with the platform, configuration, folders and search
    // path set on this tool; the option list is the caller's again afterwards.
    bool Build(const QString &ProjectFile) override;

    const TStringArray &Experts() const { return FExperts; }
    int PackagesCount() const { return static_cast<int>(FPackageInfoList.size()); }
    TPackageInfo Packages(int Index) const;

    // Registration of packages, experts and search paths. Paths are Windows
    // paths. Each operation that returns false puts the reason into *Why when
    // given (a missing file, a running Wine, a damaged user.reg), for the
    // caller to show. A registry change that is refused (Wine running, a
    // damaged user.reg) returns false with the lists unchanged, so they keep
    // saying what the registry holds and the same call can be tried again.
    // Removing a package whose value is already gone drops its record and
    // returns false.
    bool AddPackage(const QString &FileName, const QString &Description, QString *Why = nullptr);
    bool RemovePackage(int Index, QString *Why = nullptr);
    // True when there was such a package and its registry value went.
    bool RemovePackage(const QString &Bplfile, QString *Why = nullptr);
    // For an existing file: whether its package cache entry was removed.
    bool UnInstall(const QString &BplFile, QString *Why = nullptr);
    bool Install(const QString &ProjectFile, QString *Why = nullptr);
    bool AddExpert(const QString &Expertname, const QString &Filename, QString *Why = nullptr);
    bool RemoveExpert(int Index, QString *Why = nullptr);
    bool RemoveExpert(const QString &Expertname, QString *Why = nullptr);
    // True when nothing was to be added or the value was written.
    bool AddSearchPath(const QString &Path, TDelphiPlatform DelphiPlatform, QString *Why = nullptr);
    // Reads the package and expert lists again from the registry, after it was
    // changed behind their back (an undo, another program).
    void ReloadRegistrations();

    TkvDelphiClosedFiles *ClosedFiles() const { return FClosedFiles.get(); }
    TkvDelphiClosedProjects *ClosedProjects() const { return FClosedProjects.get(); }

    const TOnAddPackage &OnAddPackage() const { return FAddPackage; }
    void SetOnAddPackage(TOnAddPackage handler) { FAddPackage = std::move(handler); }
    const TOnErrorCode &OnErrorCode() const { return FOnErrorCode; }
    void SetOnErrorCode(TOnErrorCode handler) { FOnErrorCode = std::move(handler); }

protected:
    const QString &RootDir() const { return FRootDir; }

    // Stores Code, tells OnErrorCode and gives the message back.
    QString SetError(std::int32_t Code);

private:
    TkvRegistryRoot Registry() const;
    QString ReadString(const QString &Key, const QString &Name) const;
    bool WriteString(const QString &Key, const QString &Name, const QString &Value, QString *Why);
    QString ReadInstallation();
    void FillLibraryFolders();
    void ReadPackageOutputs();
    QString PackageOutputKey() const;
    QString ExpandPathMacro(const QString &Value) const;
    QString MacroValue(const QString &Name) const;
    QString BdsCommonDir() const;
    void SetOutputFolder(QString &Field, const QString &V);
    void LoadExperts();
    void LoadKnownPackages();
    int IndexOfPackage(const QString &Bplfile) const;
    QString KnownPackagesKey() const;
    QString ExpertsKey() const;
    QString SearchPathKey(TDelphiPlatform DelphiPlatform) const;
    const QString &LibraryFolder() const;
    bool HasQuote(const QString &ProjectFile) const;
    void AddCompileOptions(const QString &ProjectFile);

    HostContextPtr FHost;

    // Installation model.
    std::uint8_t FVersion = 0;
    QString FLibrarys[6];
    QString FOutput;
    QString FBplOutput;
    QString FDcpOutput;
    QString FDcuOutput;
    QString FSearchPath;
    QString FVersionName;
    QStringList FOptionsText; // the compile keeps the caller's option lines here
    QString FRootDir;
    QString FErrorInfo;
    TTargetPlatforms FTargetPlatforms = TpWindows32bt;
    TBuilConfigurations FBuilConfigurations = BcRelease;
    TDelphiVersion FDelphiVersion = VersionUnknown;
    TDelphiVersionData FVersionData;
    std::int32_t FErrorCode = 0;
    TOnErrorCode FOnErrorCode;

    // Filled from <RootKey>\Experts and <RootKey>\Known Packages when the tool is made.
    TStringArray FExperts;
    std::vector<TPackageInfo> FPackageInfoList;
    TOnAddPackage FAddPackage;

    // The IDE's reopen lists, read when the tool is made.
    std::unique_ptr<TkvDelphiClosedFiles> FClosedFiles;
    std::unique_ptr<TkvDelphiClosedProjects> FClosedProjects;
};
