/*
 * Opens, saves and closes the main window's project by moving values between MainState,
 * BuildOptions and project-info files. Opening resets the project state, then branches on the
 * file's kind. For a project-info file it reads the record, checks the project it names, copies
 * its fields into the build options and selects its IDE version. Saving goes the other way:
 * Fields() gathers the window's values, and the free SaveProjectInfo writes them. Every path
 * stored in the state is first turned into a Windows path by the context.
 */
#include "app/core/ProjectOpener.h"

#include "app/core/AppContext.h"
#include "app/core/BuildOptions.h"
#include "app/core/MainState.h"
#include "app/core/ProjectInfoFile.h"
#include "app/core/ProjectKind.h"
#include "app/core/ReopenList.h"
#include "app/core/SoundPlayer.h"
#include "toolchain/TkvDelphiTools.h"

ProjectOpener::ProjectOpener(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

FileDialogRequest ProjectOpener::OpenRequest() const
{
    FileDialogRequest request;
    // The filter pairs each caption with its patterns, separated by "|"; the first entry accepts
    // all three kinds at once.
    request.Filter = QStringLiteral("( NBR,DPR,DPK FILE )|*.NBR;*.dpr;*.dpk|( NBR FILE  )|*.NBR|( DPR FILE  )|*.DPR|"
                                    "( DPK FILE  )|*.DPK");
    request.InitialDir = m_ctx.Paths().nbrDir();
    return request;
}

void ProjectOpener::OpenFile()
{
    m_ctx.PlaySound(SoundPlayer::Click);
    const QString file = m_ctx.Dialogs().OpenFile(OpenRequest());
    if (!file.isEmpty())
        OpenProject(file, true);
}

void ProjectOpener::OpenProject(const QString &Filename, bool AReopen)
{
    // Dropped or chosen files are host paths. From here on only the Windows form is used, for the
    // existence check and for what is stored.
    const QString path = m_ctx.WindowsPath(Filename);
    if (!m_ctx.FileExists(path))
        return;
    MainState &state = m_ctx.Main();
    QString name = path;
    // The flags are reset before the switch, so opening a program or package clears anything left
    // from an earlier project-info file.
    state.SetIsNbr(false);
    state.SetNbrFile(QString());
    state.SetIsPackage(false);
    emit logCleared();

    switch (ProjectKindOfPath(path)) {
    case PE_NBR: {
        state.SetNbrFile(path);
        TNbrProjectInfo record;
        // The boolean result is not used. A failed read leaves the record zeroed, and the
        // project-path check below decides whether to go on.
        ReadProjectInfo(path, record, m_ctx.Mapper());
        const ProjectInfoFields info = ProjectInfoFields::fromRecord(record);
        if (!m_ctx.FileExists(info.ProjectPath)) {
            m_ctx.SoundMessageDlg(QStringLiteral(u"读取NBR文件失败,或者 Delphi 工程文件不存在."), mtError, mbOKOnly);
            return;
        }
        // For a project-info file the open project is the program or package it names, not the
        // project-info file itself.
        name = info.ProjectPath;
        ApplyProjectInfo(info);
        if (AReopen)
            m_ctx.Reopens().Add(path);
        break;
    }
    case PE_DPR: break;
    case PE_DPK: state.SetIsPackage(true); break;
    // An unknown extension still runs the reset above, and ProjectFile becomes empty.
    case PE_NONE: name.clear(); break;
    }
    state.SetProjectFile(name);
}

void ProjectOpener::ApplyProjectInfo(const ProjectInfoFields &Info)
{
    MainState &state = m_ctx.Main();
    BuildOptions &build = m_ctx.Build();
    // The four output folders are copied as text, in the same order in which Fields() reads them
    // back.
    build.SetFieldText(BuildOptions::Output, Info.OutputDir);
    build.SetFieldText(BuildOptions::Bplout, Info.BplDir);
    build.SetFieldText(BuildOptions::DCPOut, Info.DcpDir);
    build.SetFieldText(BuildOptions::DCUOut, Info.DcuDir);
    // Only versions from XE2 through XE5, inclusive, get the platform choice. Any other version
    // gets platform index 0, and debug and other-platform options are switched off.
    const bool allPlatforms = Info.IdeVersion >= DelphiXE2 && Info.IdeVersion <= DelphiXE5;
    state.SetDebugEnabled(allPlatforms);
    state.SetPlatformIndex(allPlatforms ? Info.PlatformIndex : 0);
    build.SetOtherPlatformsEnabled(allPlatforms);
    build.SetSearchPath(0, Info.SearchPath32);
    build.SetSearchPath(1, Info.SearchPath64);
    build.SetSearchPath(2, Info.SearchPathOsx);
    state.SetIsPackage(Info.IsPackage);
    build.SetDccOptions(Info.CompilerOptions);
    state.SetIsNbr(true);
    // The file's version with its own platforms, so that its platform is the one built.
    const int index = FindVersionIndex(Info.IdeVersion);
    if (index >= 0)
        state.SelectProjectVersion(index, Info.PlatformIndex);
}

int ProjectOpener::FindVersionIndex(TDelphiVersion Version) const
{
    const TkvDelphiTools &tools = m_ctx.DelphiTools();
    // Tools are searched in list order, so when two tools share a version the lower index wins.
    for (int i = 0; i < tools.DelphiToolCount(); ++i) {
        if (tools.DelphiTools(i)->Version() == Version)
            return i;
    }
    return -1;
}

ProjectInfoFields ProjectOpener::Fields() const
{
    const MainState &state = m_ctx.Main();
    const BuildOptions &build = m_ctx.Build();
    ProjectInfoFields fields;
    fields.ProjectPath = state.ProjectFile();
    fields.OutputDir = build.FieldText(BuildOptions::Output);
    fields.BplDir = build.FieldText(BuildOptions::Bplout);
    fields.DcpDir = build.FieldText(BuildOptions::DCPOut);
    fields.DcuDir = build.FieldText(BuildOptions::DCUOut);
    fields.PlatformIndex = state.PlatformIndex();
    fields.SearchPath32 = build.SearchPath(0);
    fields.SearchPath64 = build.SearchPath(1);
    fields.SearchPathOsx = build.SearchPath(2);
    fields.IsPackage = state.IsPackage();
    fields.CompilerOptions = build.DccOptions();
    // With no selected tool, IdeVersion keeps whatever ProjectInfoFields starts with.
    if (const TkvDelphiTool *tool = state.SelectedTool())
        fields.IdeVersion = tool->Version();
    return fields;
}

void ProjectOpener::Save()
{
    const MainState &state = m_ctx.Main();
    // When the open project-info file still exists, it is overwritten in place without a dialog.
    if (m_ctx.FileExists(state.NbrFile())) {
        m_ctx.PlaySound(SoundPlayer::Click);
        SaveProjectInfo(state.NbrFile());
        return;
    }
    if (state.ProjectFile().isEmpty()) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"无打开工程文件."), mtError, mbOKOnly);
        return;
    }
    m_ctx.PlaySound(SoundPlayer::Click);
    FileDialogRequest request;
    request.Filter = QStringLiteral("( NBR FILE )|*.nbr");
    request.DefaultExt = QStringLiteral(".NBR");
    request.InitialDir = m_ctx.Paths().nbrDir();
    const QString file = m_ctx.Dialogs().SaveFile(request);
    // The chosen file does not become the open one: the next save asks again.
    if (!file.isEmpty())
        SaveProjectInfo(m_ctx.WindowsPath(file));
}

bool ProjectOpener::SaveProjectInfo(const QString &Path)
{
    QString error;
    // The leading "::" is needed because this member's name hides the free function of the same
    // name.
    switch (::SaveProjectInfo(Path, Fields(), m_ctx.Mapper(), &error)) {
    case ProjectInfoWrite::Written:
        m_ctx.Reopens().Add(Path);
        return true;
    case ProjectInfoWrite::FolderMissing:
        // FolderMissing is the one result for which the free function leaves no message, so the
        // text is built here.
        error = QStringLiteral("The folder of %1 does not exist; the project-info file was not saved.").arg(Path);
        break;
    case ProjectInfoWrite::Refused:
    // For these results, the message was already put into error by the free function.
    case ProjectInfoWrite::Failed:
        break;
    }
    m_ctx.SoundMessageDlg(error, mtError, mbOKOnly);
    return false;
}

void ProjectOpener::CloseProject()
{
    MainState &state = m_ctx.Main();
    state.SetProjectFile(QString());
    state.SetNbrFile(QString());
    state.SetIsNbr(false);
    state.SetIsPackage(false);
    emit logCleared();
    // Reselecting the current version index runs the version change again, now with no project
    // open.
    state.ChangeVersion(state.VersionIndex());
}
