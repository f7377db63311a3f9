/*
 * Fills a BuildRequest snapshot from the application context on the user-interface thread. It
 * copies the seven build-option fields and compiler-option lines, then the selected version,
 * platform, debug box, project and package flag from the main state, then two settings flags.
 * RunExe, Install, Group and DependencyOrder keep their defaults here; the caller sets them
 * afterwards.
 */
#include "app/core/BuildRequest.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/MainState.h"
#include "toolchain/TkvDelphiTool.h"

QString BuildRequest::SearchPath(int platformIndex) const
{
    // Uses the same mapping as BuildOptions::SearchPath: index 2 reads Fields[SearchPath32 + 2],
    // the OSX path.
    return platformIndex >= 0 && platformIndex < 3 ? Fields[BuildOptions::SearchPath32 + platformIndex] : QString();
}

BuildRequest BuildRequest::FromContext(AppContext &ctx)
{
    BuildRequest request;
    const BuildOptions &build = ctx.Build();
    // Fields has seven slots, one per tag below FieldCount.
    for (int tag = 0; tag < BuildOptions::FieldCount; ++tag)
        request.Fields[tag] = build.FieldText(tag);
    request.DccOptions = build.DccOptions();

    const MainState &state = ctx.Main();
    request.ToolIndex = state.VersionIndex();
    // With no selected tool, Version stays VersionUnknown and VersionName stays empty.
    if (const TkvDelphiTool *tool = state.SelectedTool()) {
        request.Version = tool->Version();
        request.VersionName = tool->VersionName();
    }
    request.PlatformIndex = state.PlatformIndex();
    request.PlatformName = state.PlatformName();
    request.Debug = state.DebugChecked();
    request.ProjectFile = state.ProjectFile();
    request.IsPackage = state.IsPackage();

    const AppSettings &settings = ctx.Settings();
    request.AddSearchPathAll = settings.FlagChecked(AppSettings::AddSearchPathAll);
    request.DeleteTemporaryFiles = settings.FlagChecked(AppSettings::DeleteTemporaryFiles);
    return request;
}
