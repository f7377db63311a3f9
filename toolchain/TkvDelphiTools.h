#pragma once

#include "platform/WinePathMapper.h"
#include "toolchain/TkvBrcc32.h"
#include "toolchain/TkvDelphiTool.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct TDelphiToolCreateErrorInfo
{
    TDelphiVersion Version = VersionUnknown;
    std::int32_t ErrorCode = 0;
    QString ErrorInfo;
    QString VersionName;
};

using TOnBuildBefore = std::function<void(TkvDelphiTool *Sender)>;
using TOnBuildAfter = std::function<void(TkvDelphiTool *Sender, bool Success)>;
using TOnDelphiToolError =
    std::function<void(TDelphiVersion Version, const QString &VersionName, std::int32_t ErrorCode, const QString &ErrorInfo)>;

// The windows' way into the toolchain: one tool per installed IDE version, one
// of them selected for builds, and every tool's events gathered in one place.
// Events fire synchronously on the thread that raised them.
class TkvDelphiTools
{
public:
    explicit TkvDelphiTools(const WinePathMapper &paths = WinePathMapper());
    ~TkvDelphiTools();
    TkvDelphiTools(const TkvDelphiTools &) = delete;
    TkvDelphiTools &operator=(const TkvDelphiTools &) = delete;

    // Enumerates the installed versions (appending); gives the number kept.
    int Refresh();
    // Reports the versions that could not be read, once, then forgets them.
    void Loaded();

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    TkvBrcc32 &Brcc32() { return *FBrcc32; }
    const QString &ProjectFile() const { return FProjectFile; }
    void SetProjectFile(const QString &value) { FProjectFile = value; }
    int DelphiToolCount() const { return FToolCount; }
    const QString &VersionNames() const { return FVersionNames; }
    TkvDelphiTool *DelphiTools(int Index) const;
    // The selected tool, or null.
    TkvDelphiTool *SelectedTool() const { return FTool; }

    TDelphiVersion BuildTargetVersion() const { return FBuildTargetVer; }
    void SetBuildTargetVersion(TDelphiVersion V);

    QString BplOutput() const;
    void SetBplOutput(const QString &value);
    QString DcpOutput() const;
    void SetDcpOutput(const QString &value);
    QString DcuOutput() const;
    void SetDcuOutput(const QString &value);
    QString Output() const;
    void SetOutput(const QString &value);
    QString SearchPath() const;
    void SetSearchPath(const QString &value);
    TTargetPlatforms TargetPlatforms() const;
    void SetTargetPlatforms(TTargetPlatforms value);
    TBuilConfigurations BuilConfigurations() const;
    void SetBuilConfigurations(TBuilConfigurations value);
    const QStringList &Options() const { return FOptions; }
    void SetOptions(const QStringList &value) { FOptions = value; }

    bool Build();
    bool Install();
    bool AddPackage(const QString &FileName, const QString &Description);
    bool AddExpert(const QString &Expertname, const QString &Filename);
    bool UnInstall(const QString &BplFile);
    void RemoveExpert(int Index);
    void RemoveExpert(const QString &Expertname);
    void RemovePackage(int Index);
    void RemovePackage(const QString &Bplfile);
    void AddSearchPath(const QString &Path, TDelphiPlatform DelphiPlatform);

    void SetOnDCCTextCallBack(TOnTextCallBack value) { FTextCallBack = std::move(value); }
    void SetOnBrcc32TextCallBack(TOnTextCallBack value) { FBrcc32TextCallBack = std::move(value); }
    void SetOnDCCCommandComplete(TOnCommandComplete value) { FCommandComplete = std::move(value); }
    void SetOnBrcc32ommandComplete(TOnCommandComplete value) { FBrcc32CommandComplete = std::move(value); }
    void SetOnBuildBefore(TOnBuildBefore value) { FBuildBefore = std::move(value); }
    void SetOnBuildAfter(TOnBuildAfter value) { FBuildAfter = std::move(value); }
    void SetOnAddPackage(TOnAddPackage value) { FAddPackage = std::move(value); }
    void SetOnExecuteError(TOnDelphiToolError value) { FOnExecuteError = std::move(value); }
    void SetOnCreateError(TOnDelphiToolError value) { FOnCreateError = std::move(value); }

private:
    void InstallRelays(TkvDelphiTool &tool);

    QString FAbout;
    QString FVersionNames;
    QString FProjectFile;
    int FToolCount = 0;
    std::vector<std::unique_ptr<TkvDelphiTool>> FDelphiList;
    TDelphiVersion FBuildTargetVer = VersionUnknown;
    TkvDelphiTool *FTool = nullptr;
    TOnTextCallBack FTextCallBack;
    TOnTextCallBack FBrcc32TextCallBack;
    TOnCommandComplete FCommandComplete;
    TOnCommandComplete FBrcc32CommandComplete;
    QStringList FOptions;
    TOnBuildBefore FBuildBefore;
    TOnBuildAfter FBuildAfter;
    TOnAddPackage FAddPackage;
    TOnDelphiToolError FOnExecuteError;
    TOnDelphiToolError FOnCreateError;
    std::unique_ptr<TkvBrcc32> FBrcc32;
    std::vector<TDelphiToolCreateErrorInfo> FErrorArray;
    WinePathMapper FPaths;
};
