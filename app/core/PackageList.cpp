/*
 * Fills the list from the tool's installed packages and changes them through Commit. Commit
 * receives the registry keys to record for undo, the texts for the outcome, a lambda that makes
 * the change, and a lambda that updates the rows. Uninstall does not trust UnInstall's return
 * value; it judges the outcome by reading the registry afterwards. Add first uninstalls any
 * package already registered under the same file name, then adds the new file.
 */
#include "app/core/PackageList.h"

#include "app/core/PublicUnit.h"
#include "app/core/UndoJournal.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvRegistryRoot.h"

const QString PackageList::Untitled = QStringLiteral("(untitled)");

PackageList::PackageList(AppContext &ctx, QObject *parent) : RegistrationList(ctx, parent) {}

void PackageList::Fill()
{
    QList<ListRow> rows;
    // Without a tool the rows are emptied; otherwise each package gives one row of its file name
    // and description, in the tool's order.
    if (const TkvDelphiTool *tool = Tool()) {
        for (int i = 0; i < tool->PackagesCount(); ++i) {
            const TPackageInfo info = tool->Packages(i);
            rows.append({info.Filename, info.Description});
        }
    }
    SetRows(rows);
}

bool PackageList::Uninstall(TkvDelphiTool &Tool, const QString &Path, QString *Why)
{
    // UnInstall's own result tells only about the cache entry.
    const bool cacheRemoved = Tool.UnInstall(Path, Why);
    const QString root = Tool.VersionData().RootKey;
    const TkvRegistryRoot registry(Tool.Host()->registry());
    // Both traces must be absent: no value for the path under Known Packages, and no key under
    // Package Cache named from the path by ExtractFileNameOnly.
    const bool gone = !registry.OpenKey(root + QStringLiteral("\\Known Packages"))->ValueExists(Path)
        && !registry.KeyExists(root + QStringLiteral("\\Package Cache\\") + ExtractFileNameOnly(Path, false, true));
    // The reason is replaced only when UnInstall reported success; a failed UnInstall keeps the
    // reason it wrote itself.
    if (!gone && cacheRemoved && Why)
        *Why = QStringLiteral("The package %1 is still registered").arg(Path);
    // The uninstall of a file that is gone leaves its record behind.
    if (gone)
        Tool.ReloadRegistrations();
    return gone;
}

bool PackageList::Add()
{
    TkvDelphiTool *tool = Tool();
    if (!tool)
        return false;
    const QString file = ChooseFile(*tool, QStringLiteral("( BLP FILE )|*.bpl"));
    if (file.isEmpty())
        return false;
    QString registered;
    // registered receives the path of the installed package that FindInstalledPackage matches by
    // file name; it is used only when installed is true.
    const bool installed = FindInstalledPackage(*tool, ExtractFileNameOnly(file, false, true), registered);
    QString description = ReadPackageDescription(file, tool->Host()->paths());
    if (description.isEmpty())
        description = Untitled;
    const ChangeTexts texts{QStringLiteral(u"添加包 ") + file, QStringLiteral(u"已成功安装包."), QStringLiteral(u"安装包文件失败.")};
    // The undo keys cover both the new file and the registered package that the change may
    // uninstall.
    return Commit(
        *tool, UndoJournal::PackageKeys(*tool, {file, registered}), texts,
        [&](QString *why) {
            // A refused uninstall would refuse the add too, after another wait for Wine.
            if (installed && !Uninstall(*tool, registered, why))
                return false;
            return tool->AddPackage(file, description, why);
        },
        [&] { AppendRow({file, description}); });
}

bool PackageList::Remove(int Row)
{
    const QString path = RowAt(Row).Caption;
    // Confirm yields no tool when the change should not go ahead, for example when no row is
    // selected; the path was read before asking.
    TkvDelphiTool *tool = Confirm(Row, QStringLiteral(u"请选择一个包."), mtWarning,
                                  QStringLiteral(u"是否移除该包: ") + ExtractFileNameOnly(path, false, true));
    if (!tool)
        return false;
    const ChangeTexts texts{QStringLiteral(u"移除包 ") + path, QStringLiteral(u"已成功移除包."), QStringLiteral(u"安装包移除失败.")};
    return Commit(
        *tool, UndoJournal::PackageKeys(*tool, {path}), texts, [&](QString *why) { return Uninstall(*tool, path, why); },
        [&] { RemoveRow(Row); });
}
