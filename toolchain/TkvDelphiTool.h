#pragma once

#include "platform/WinePathMapper.h"
#include "toolchain/DelphiVersionTable.h"
#include "toolchain/KvTextHelpers.h"
#include "toolchain/TkvCustomCommandLineTool.h"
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
class TkvDelphiTool : public TkvCustomCommandLineTool
{
public:
    explicit TkvDelphiTool(const TDelphiVersionData &AData, const WinePathMapper &paths = WinePathMapper());
    ~TkvDelphiTool() override;

    // Error codes and their messages; an unknown code has an empty message.
    static QString ErrorMessage(std::int32_t Code);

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
    TBuilConfigurations BuilConfigurations() const { return FBuilConfigurations; }
    void SetBuilConfigurations(TBuilConfigurations V) { FBuilConfigurations = V; }

    // The compiler folder, R + "Bin\", set even when the folder is missing.
    const QString &BinDir() const { return FBinPath; }

    const TStringArray &Experts() const { return FExperts; }
    int PackagesCount() const { return static_cast<int>(FPackageInfoList.size()); }
    TPackageInfo Packages(int Index) const;

    TkvDelphiClosedFiles *ClosedFiles() const { return FClosedFiles.get(); }
    TkvDelphiClosedProjects *ClosedProjects() const { return FClosedProjects.get(); }

    const TOnAddPackage &OnAddPackage() const { return FAddPackage; }
    void SetOnAddPackage(TOnAddPackage handler) { FAddPackage = std::move(handler); }
    const TOnErrorCode &OnErrorCode() const { return FOnErrorCode; }
    void SetOnErrorCode(TOnErrorCode handler) { FOnErrorCode = std::move(handler); }

protected:
    const WinePathMapper &Paths() const { return FPaths; }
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

    // Installation model.
    std::uint8_t FVersion = 0;
    QString FLibrarys[6];
    QString FOutput;
    QString FBplOutput;
    QString FDcpOutput;
    QString FDcuOutput;
    QString FSearchPath;
    QString FVersionName;
    QString FOptionsText; // the compile keeps the caller's option lines here
    QString FRootDir;
    QString FErrorInfo;
    TTargetPlatforms FTargetPlatforms = TpWindows32bt;
    TBuilConfigurations FBuilConfigurations = BcRelease;
    TDelphiVersion FDelphiVersion = VersionUnknown;
    TDelphiVersionData FVersionData;
    std::int32_t FErrorCode = 0;
    TOnErrorCode FOnErrorCode;

    // Package and expert registration fill these from <RootKey>\Experts and
    // <RootKey>\Known Packages when the tool is made; until then they stay empty.
    TStringArray FExperts;
    std::vector<TPackageInfo> FPackageInfoList;
    TOnAddPackage FAddPackage;

    // The IDE's reopen lists; made with the tool once reopen-list support exists.
    std::shared_ptr<TkvDelphiClosedFiles> FClosedFiles;
    std::shared_ptr<TkvDelphiClosedProjects> FClosedProjects;

    // Compiler part: the folder the compilers are started from. It moves to the
    // compiler base class together with the option list.
    QString FBinPath;

    WinePathMapper FPaths;
};
