#pragma once

#include "platform/WinePathMapper.h"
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

using TOnErrorCode = std::function<void(std::int32_t ErrorCode, const QString &ErrorInfo)>;
using TOnAddPackage = std::function<void(bool &Add, const QString &BPLFile, QString &Description)>;

// One installed IDE version: where it lives, its compiler and library folders, where
// it puts built packages, and the settings of the next compile. Everything is read
// once, when the object is made; the object never fails to be made, a broken
// installation shows in ErrorInfo()/ErrorCode() instead.
//
// All paths are Windows paths; the file-system checks go through the path layer.
class TkvDelphiTool : public TkvDCC
{
public:
    explicit TkvDelphiTool(const TDelphiVersionData &AData, const WinePathMapper &paths = WinePathMapper());
    ~TkvDelphiTool() override;

    // Error codes and their messages; an unknown code has an empty message.
    static QString ErrorMessage(std::int32_t Code);
    // A path holding '"' cannot be put between quotes on a command line.
    static constexpr std::int32_t ErrorQuoteInPath = 5;

    std::uint8_t VersionID() const { return FVersion; }
    TDelphiVersion Version() const { return FDelphiVersion; }
    const QString &VersionName() const { return FVersionName; }
    const TDelphiVersionData &VersionData() const { return FVersionData; }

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
    // paths. A registry change that is refused (a running Wine, a damaged
    // user.reg) makes the adding operations return false with the lists
    // unchanged; the reason is in RegistryBackend::current()->lastError().
    bool AddPackage(const QString &FileName, const QString &Description);
    void RemovePackage(int Index);
    void RemovePackage(const QString &Bplfile);
    bool UnInstall(const QString &BplFile);
    bool Install(const QString &ProjectFile);
    bool AddExpert(const QString &Expertname, const QString &Filename);
    void RemoveExpert(int Index);
    void RemoveExpert(const QString &Expertname);
    void AddSearchPath(const QString &Path, TDelphiPlatform DelphiPlatform);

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
    QString KnownPackagesKey() const;
    QString ExpertsKey() const;
    QString SearchPathKey(TDelphiPlatform DelphiPlatform) const;
    const QString &LibraryFolder() const;
    bool HasQuote(const QString &ProjectFile) const;
    void AddCompileOptions(const QString &ProjectFile);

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
