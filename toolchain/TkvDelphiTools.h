#pragma once

#include "platform/HostContext.h"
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
// Events fire synchronously on the thread that raised them. Every tool works
// on the one prefix of the host context: its paths and its registry.
class TkvDelphiTools
{
public:
    // Without a context: the prefix the environment names.
    explicit TkvDelphiTools(HostContextPtr host = HostContext::fromEnvironment());
    // The prefix a path mapper maps, with that prefix's own registry.
    explicit TkvDelphiTools(const WinePathMapper &paths);
    ~TkvDelphiTools();
    TkvDelphiTools(const TkvDelphiTools &) = delete;
    TkvDelphiTools &operator=(const TkvDelphiTools &) = delete;

    // Enumerates the installed versions (appending); gives the number kept.
    int Refresh();
    // Reports the versions that could not be read, once, then forgets them.
    void Loaded();
    // Whether the registry holds the key of any version of the table, usable or not.
    static bool AnyVersionRegistered(const std::shared_ptr<RegistryBackend> &registry);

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
    const HostContextPtr &Host() const { return FHost; }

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
    // The operations below act on the selected tool (see TkvDelphiTool); without
    // one they return false with the reason in *Why.
    bool Install(QString *Why = nullptr);
    bool AddPackage(const QString &FileName, const QString &Description, QString *Why = nullptr);
    bool AddExpert(const QString &Expertname, const QString &Filename, QString *Why = nullptr);
    bool UnInstall(const QString &BplFile, QString *Why = nullptr);
    bool RemoveExpert(int Index, QString *Why = nullptr);
    bool RemoveExpert(const QString &Expertname, QString *Why = nullptr);
    bool RemovePackage(int Index, QString *Why = nullptr);
    bool RemovePackage(const QString &Bplfile, QString *Why = nullptr);
    bool AddSearchPath(const QString &Path, TDelphiPlatform DelphiPlatform, QString *Why = nullptr);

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
    // The selected tool, or null with the reason in *Why.
    TkvDelphiTool *Selected(QString *Why) const;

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
    HostContextPtr FHost;
};
