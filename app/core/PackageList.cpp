#include "app/core/PackageList.h"

#include "app/core/AppContext.h"
#include "app/core/PublicUnit.h"
#include "app/core/RegistryChanges.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvRegistryRoot.h"

const QString PackageList::Untitled = QStringLiteral("(untitled)");

PackageList::PackageList(AppContext &ctx, QObject *parent) : RegistrationList(ctx, parent) {}

void PackageList::Fill()
{
    QList<ListRow> rows;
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
    const bool gone = !registry.OpenKey(root + QStringLiteral("\\Known Packages"))->ValueExists(Path)
        && !registry.KeyExists(root + QStringLiteral("\\Package Cache\\") + ExtractFileNameOnly(Path, false, true));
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
    const bool installed = FindInstalledPackage(*tool, ExtractFileNameOnly(file, false, true), registered);
    QString description = ReadPackageDescription(file, tool->Host()->paths());
    if (description.isEmpty())
        description = Untitled;
    QString why;
    const QStringList keys = UndoJournal::PackageKeys(*tool, {file, registered});
    const bool added = Ctx().Changes().Apply(*tool, keys, QStringLiteral(u"添加包 ") + file, [&] {
        // A refused uninstall would refuse the add too, after another wait for Wine.
        if (installed && !Uninstall(*tool, registered, &why))
            return false;
        return tool->AddPackage(file, description, &why);
    });
    if (!added) {
        Failed(QStringLiteral(u"安装包文件失败."), why);
        return false;
    }
    AppendRow({file, description});
    Say(QStringLiteral(u"已成功安装包."), mtInformation);
    return true;
}

bool PackageList::Remove(int Row)
{
    if (!HasRow(Row)) {
        Say(QStringLiteral(u"请选择一个包."), mtWarning);
        return false;
    }
    const QString path = Rows().at(Row).Caption;
    TkvDelphiTool *tool = Tool();
    if (!tool || Say(QStringLiteral(u"是否移除该包: ") + ExtractFileNameOnly(path, false, true), mtConfirmation, mbYesNo) != mrYes)
        return false;
    QString why;
    const bool removed = Ctx().Changes().Apply(*tool, UndoJournal::PackageKeys(*tool, {path}),
                                               QStringLiteral(u"移除包 ") + path,
                                               [&] { return Uninstall(*tool, path, &why); });
    if (!removed) {
        Failed(QStringLiteral(u"安装包移除失败."), why);
        return false;
    }
    RemoveRow(Row);
    Say(QStringLiteral(u"已成功移除包."), mtInformation);
    return true;
}
