/*
 * Builds one TkvDelphiTool for each version in the version table whose root key exists in the
 * host's registry, keeps the readable ones and holds the rest back for Loaded to report. Each kept
 * tool's callbacks are relayed to handlers stored here, so a handler set after the tools exist
 * still reaches all of them. SetBuildTargetVersion picks the tool that Build, Install and the
 * registration calls act on, and points the shared resource compiler at that tool's Bin folder.
 * Without a selection those calls return false and the forwarding getters give defaults.
 */
#include "TkvDelphiTools.h"

#include "platform/EListError.h"
#include "toolchain/TkvRegistryRoot.h"

// FBrcc32 is declared before FHost, so it is built from host before host is moved into FHost;
// reordering those members would hand the resource compiler an empty pointer.
TkvDelphiTools::TkvDelphiTools(HostContextPtr host)
    : FAbout(QStringLiteral(u"关于.")),
      FOptions{QStringLiteral("-I -M -Q")},
      FBrcc32(std::make_unique<TkvBrcc32>(host->paths())),
      FHost(std::move(host))
{
    // The relays read the stored handler at each call, so the handler may be set before or after
    // construction; while it is unset the text and results are dropped.
    FBrcc32->SetOnTextCallBack([this](const QString &Text) {
        if (FBrcc32TextCallBack)
            FBrcc32TextCallBack(Text);
    });
    FBrcc32->SetOnCommandComplete([this](const QStringList &Out, const QStringList &Errors, bool Success) {
        if (FBrcc32CommandComplete)
            FBrcc32CommandComplete(Out, Errors, Success);
    });
    // The tool list is filled here once; each later Refresh call appends to it.
    Refresh();
}

TkvDelphiTools::TkvDelphiTools(const WinePathMapper &paths) : TkvDelphiTools(HostContext::forPrefix(paths.prefix()))
{
}

TkvDelphiTools::~TkvDelphiTools() = default;

// Appends to the tool list, the version names and the held errors without clearing any of them;
// the count returned and stored is only the number kept by this call.
int TkvDelphiTools::Refresh()
{
    const TkvRegistryRoot root(FHost->registry());
    int count = 0;
    for (int v = DelphiVersionTable::First; v <= DelphiVersionTable::Last; ++v) {
        const TDelphiVersionData &row = DelphiVersionTable::Row(static_cast<TDelphiVersion>(v));
        // A version whose root key is missing is skipped without an error record.
        if (!root.KeyExists(row.RootKey))
            continue;
        auto tool = std::make_unique<TkvDelphiTool>(row, FHost);
        // A tool that could not read its installation is recorded and then destroyed when the loop
        // continues, so it never gets relays and is never selectable.
        if (!tool->ErrorInfo().isEmpty()) {
            FErrorArray.push_back({tool->Version(), tool->ErrorCode(), tool->ErrorInfo(), tool->VersionName()});
            continue;
        }
        InstallRelays(*tool);
        // With kept names X and Y the loop leaves "X,Y," and the chop below turns it into "X,Y".
        FVersionNames += tool->VersionName() + QLatin1Char(',');
        FDelphiList.push_back(std::move(tool));
        ++count;
    }
    if (FVersionNames.endsWith(QLatin1Char(',')))
        FVersionNames.chop(1);
    FToolCount = count;
    return count;
}

// Applies the same key test as Refresh without building any tool, so it is true even when every
// version found would fail to load.
bool TkvDelphiTools::AnyVersionRegistered(const std::shared_ptr<RegistryBackend> &registry)
{
    const TkvRegistryRoot root(registry);
    for (int v = DelphiVersionTable::First; v <= DelphiVersionTable::Last; ++v) {
        if (root.KeyExists(DelphiVersionTable::Row(static_cast<TDelphiVersion>(v)).RootKey))
            return true;
    }
    return false;
}

void TkvDelphiTools::InstallRelays(TkvDelphiTool &tool)
{
    tool.SetOnTextCallBack([this](const QString &Text) {
        if (FTextCallBack)
            FTextCallBack(Text);
    });
    tool.SetOnCommandComplete([this](const QStringList &Out, const QStringList &Errors, bool Success) {
        if (FCommandComplete)
            FCommandComplete(Out, Errors, Success);
    });
    tool.SetOnAddPackage([this](bool &Add, const QString &BPLFile, QString &Description) {
        if (FAddPackage)
            FAddPackage(Add, BPLFile, Description);
    });
    // raiser points at the tool object itself, which the unique_ptr in FDelphiList keeps in place
    // while the vector grows.
    tool.SetOnErrorCode([this, raiser = &tool](std::int32_t ErrorCode, const QString &ErrorInfo) {
        if (!FOnExecuteError)
            return;
        // The selected tool names the error; a tool used directly names itself.
        const TkvDelphiTool *named = FTool ? FTool : raiser;
        FOnExecuteError(named->Version(), named->VersionName(), ErrorCode, ErrorInfo);
    });
}

// The held errors are cleared even without a handler, so errors raised before a handler is set are
// lost.
void TkvDelphiTools::Loaded()
{
    if (FOnCreateError) {
        for (const TDelphiToolCreateErrorInfo &e : FErrorArray)
            FOnCreateError(e.Version, e.VersionName, e.ErrorCode, e.ErrorInfo);
    }
    FErrorArray.clear();
}

TkvDelphiTool *TkvDelphiTools::DelphiTools(int Index) const
{
    // The index is checked against the list size before the element is taken.
    EListError::check(Index, static_cast<qsizetype>(FDelphiList.size()));
    return FDelphiList[static_cast<std::size_t>(Index)].get();
}

// The selection is cleared before the search, so a version without a kept tool leaves nothing
// selected while BuildTargetVersion keeps its old value.
void TkvDelphiTools::SetBuildTargetVersion(TDelphiVersion V)
{
    if (V == FBuildTargetVer || FDelphiList.empty())
        return;
    FTool = nullptr;
    if (V == VersionUnknown) {
        FBuildTargetVer = VersionUnknown;
        return;
    }
    for (const auto &tool : FDelphiList) {
        if (tool->Version() == V) {
            FBuildTargetVer = V;
            FTool = tool.get();
            // BinDir already ends with '\', so the file name is appended directly.
            FBrcc32->SetBrcc32File(tool->BinDir() + QStringLiteral("brcc32.exe"));
            return;
        }
    }
}

// Without a selected tool the getters return an empty string, TpWindows32bt or BcRelease and the
// setters do nothing.
QString TkvDelphiTools::BplOutput() const { return FTool ? FTool->BplOutput() : QString(); }
void TkvDelphiTools::SetBplOutput(const QString &value) { if (FTool) FTool->SetBplOutput(value); }
QString TkvDelphiTools::DcpOutput() const { return FTool ? FTool->DcpOutput() : QString(); }
void TkvDelphiTools::SetDcpOutput(const QString &value) { if (FTool) FTool->SetDcpOutput(value); }
QString TkvDelphiTools::DcuOutput() const { return FTool ? FTool->DcuOutput() : QString(); }
void TkvDelphiTools::SetDcuOutput(const QString &value) { if (FTool) FTool->SetDcuOutput(value); }
QString TkvDelphiTools::Output() const { return FTool ? FTool->Output() : QString(); }
void TkvDelphiTools::SetOutput(const QString &value) { if (FTool) FTool->SetOutput(value); }
QString TkvDelphiTools::SearchPath() const { return FTool ? FTool->SearchPath() : QString(); }
void TkvDelphiTools::SetSearchPath(const QString &value) { if (FTool) FTool->SetSearchPath(value); }
TTargetPlatforms TkvDelphiTools::TargetPlatforms() const { return FTool ? FTool->TargetPlatforms() : TpWindows32bt; }
void TkvDelphiTools::SetTargetPlatforms(TTargetPlatforms value) { if (FTool) FTool->SetTargetPlatforms(value); }
TBuilConfigurations TkvDelphiTools::BuilConfigurations() const { return FTool ? FTool->BuilConfigurations() : BcRelease; }
void TkvDelphiTools::SetBuilConfigurations(TBuilConfigurations value) { if (FTool) FTool->SetBuilConfigurations(value); }

// The before-handler runs first, then the options are set, the project is compiled and the
// after-handler gets the result.
bool TkvDelphiTools::Build()
{
    if (!FTool)
        return false;
    if (FBuildBefore)
        FBuildBefore(FTool);
    // The component's options replace whatever the handler put there.
    FTool->SetOptions(FOptions);
    const bool result = FTool->Build(FProjectFile);
    if (FBuildAfter)
        FBuildAfter(FTool, result);
    return result;
}

TkvDelphiTool *TkvDelphiTools::Selected(QString *Why) const
{
    // *Why is written only when no tool is selected; a selected tool leaves it untouched.
    if (!FTool && Why)
        *Why = QStringLiteral("No Delphi version is selected");
    return FTool;
}

bool TkvDelphiTools::Install(QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    if (!tool)
        return false;
    // Install, like Build, hands the component's options to the tool; the registration calls below
    // do not.
    tool->SetOptions(FOptions);
    return tool->Install(FProjectFile, Why);
}

bool TkvDelphiTools::AddPackage(const QString &FileName, const QString &Description, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    // The short-circuit keeps the tool call from running on null, with *Why already set by
    // Selected.
    return tool && tool->AddPackage(FileName, Description, Why);
}

bool TkvDelphiTools::AddExpert(const QString &Expertname, const QString &Filename, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    return tool && tool->AddExpert(Expertname, Filename, Why);
}

bool TkvDelphiTools::UnInstall(const QString &BplFile, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    return tool && tool->UnInstall(BplFile, Why);
}

bool TkvDelphiTools::RemoveExpert(int Index, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    return tool && tool->RemoveExpert(Index, Why);
}

bool TkvDelphiTools::RemoveExpert(const QString &Expertname, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    return tool && tool->RemoveExpert(Expertname, Why);
}

bool TkvDelphiTools::RemovePackage(int Index, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    return tool && tool->RemovePackage(Index, Why);
}

bool TkvDelphiTools::RemovePackage(const QString &Bplfile, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    return tool && tool->RemovePackage(Bplfile, Why);
}

bool TkvDelphiTools::AddSearchPath(const QString &Path, TDelphiPlatform DelphiPlatform, QString *Why)
{
    TkvDelphiTool *tool = Selected(Why);
    return tool && tool->AddSearchPath(Path, DelphiPlatform, Why);
}
