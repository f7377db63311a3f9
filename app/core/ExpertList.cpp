/*
 * Lists the IDE's registered experts and adds or removes one. Rows come from the tool's expert
 * entries. Each change goes through Commit with the keys UndoJournal::ExpertKeys names, texts for
 * the change, its success and its failure, and a row update.
 */
#include "app/core/ExpertList.h"

#include "app/core/PublicUnit.h"
#include "app/core/UndoJournal.h"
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
    // Success means the value is absent under the version's Experts key afterwards, whatever
    // RemoveExpert returned.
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
    // When FindInstalledExpert reports an installed expert, it is unregistered first under the
    // registered name found here; if that fails, AddExpert is not called.
    const bool installed = FindInstalledExpert(*tool, ExtractFileNameOnly(file, false, true), registered);
    const QString name = ExtractFileNameOnly(file, false, false);
    const ChangeTexts texts{QStringLiteral(u"添加扩展 ") + file, QStringLiteral(u"已成功安扩展."), QStringLiteral(u"安装扩展失败.")};
    return Commit(
        *tool, UndoJournal::ExpertKeys(*tool), texts,
        [&](QString *why) {
            if (installed && !Unregister(*tool, registered, why))
                return false;
            return tool->AddExpert(name, file, why);
        },
        [&] { AppendRow({file, name}); });
}

bool ExpertList::Remove(int Row)
{
    const QString name = RowAt(Row).Second;
    TkvDelphiTool *tool =
        Confirm(Row, QStringLiteral(u"请选择一个扩展文件."), mtError, QStringLiteral(u"是否移除该包: ") + name);
    if (!tool)
        return false;
    const ChangeTexts texts{QStringLiteral(u"移除扩展 ") + name, QStringLiteral(u"已成功移除扩展."), QStringLiteral(u"扩展移除失败.")};
    return Commit(
        *tool, UndoJournal::ExpertKeys(*tool), texts, [&](QString *why) { return Unregister(*tool, name, why); },
        [&] { RemoveRow(Row); });
}
