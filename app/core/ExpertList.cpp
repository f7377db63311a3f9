#include "app/core/ExpertList.h"

#include "app/core/AppContext.h"
#include "app/core/PublicUnit.h"
#include "app/core/RegistryChanges.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvRegistryRoot.h"

namespace {

const QString kComma = QStringLiteral(",");

} // namespace

ExpertList::ExpertList(AppContext &ctx, QObject *parent) : RegistrationList(ctx, parent) {}

void ExpertList::Fill()
{
    QList<ListRow> rows;
    if (const TkvDelphiTool *tool = Tool()) {
        for (const QString &entry : tool->Experts())
            rows.append({GetDelimitedField(entry, kComma, 2), GetDelimitedField(entry, kComma, 1)});
    }
    SetRows(rows);
}

bool ExpertList::Unregister(TkvDelphiTool &Tool, const QString &Name, QString *Why)
{
    // Fails also when the value was gone already, which is what was asked for.
    Tool.RemoveExpert(Name, Why);
    const TkvRegistryRoot registry(Tool.Host()->registry());
    return !registry.OpenKey(Tool.VersionData().RootKey + QStringLiteral("\\Experts"))->ValueExists(Name);
}

bool ExpertList::Add()
{
    TkvDelphiTool *tool = Tool();
    if (!tool)
        return false;
    const QString file = ChooseFile(*tool, QStringLiteral("( DLL FILE )|*.dll"));
    if (file.isEmpty())
        return false;
    QString registered;
    const bool installed = FindInstalledExpert(*tool, ExtractFileNameOnly(file, false, true), registered);
    const QString name = ExtractFileNameOnly(file, false, false);
    QString why;
    const bool added = Ctx().Changes().Apply(*tool, UndoJournal::ExpertKeys(*tool), QStringLiteral(u"添加扩展 ") + file, [&] {
        if (installed && !Unregister(*tool, registered, &why))
            return false;
        return tool->AddExpert(name, file, &why);
    });
    if (!added) {
        Failed(QStringLiteral(u"安装扩展失败."), why);
        return false;
    }
    AppendRow({file, name});
    Say(QStringLiteral(u"已成功安扩展."), mtInformation);
    return true;
}

bool ExpertList::Remove(int Row)
{
    if (!HasRow(Row)) {
        Say(QStringLiteral(u"请选择一个扩展文件."), mtError);
        return false;
    }
    const QString name = Rows().at(Row).Second;
    TkvDelphiTool *tool = Tool();
    if (!tool || Say(QStringLiteral(u"是否移除该包: ") + name, mtConfirmation, mbYesNo) != mrYes)
        return false;
    QString why;
    const bool removed = Ctx().Changes().Apply(*tool, UndoJournal::ExpertKeys(*tool), QStringLiteral(u"移除扩展 ") + name,
                                               [&] { return Unregister(*tool, name, &why); });
    if (!removed) {
        Failed(QStringLiteral(u"扩展移除失败."), why);
        return false;
    }
    RemoveRow(Row);
    Say(QStringLiteral(u"已成功移除扩展."), mtInformation);
    return true;
}
