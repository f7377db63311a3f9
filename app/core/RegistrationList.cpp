#include "app/core/RegistrationList.h"

#include "app/core/AppContext.h"
#include "app/core/FileDialogs.h"
#include "app/core/MainState.h"
#include "app/core/RegistryChanges.h"
#include "app/core/TextLines.h"
#include "toolchain/TkvDelphiTool.h"

RegistrationList::RegistrationList(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    // An undo reloads the version's lists; the rows show them again.
    connect(&ctx.Changes(), &RegistryChanges::undone, this, [this] { Fill(); });
}

TkvDelphiTool *RegistrationList::Tool() const
{
    return m_ctx.Main().SelectedTool();
}

QString RegistrationList::ChooseFile(const TkvDelphiTool &Tool, const QString &Filter) const
{
    FileDialogRequest request;
    request.Filter = Filter;
    const QString chosen = m_ctx.Dialogs().OpenFile(request);
    return chosen.isEmpty() ? QString() : Tool.Host()->paths().toWindows(chosen);
}

void RegistrationList::SetRows(QList<ListRow> Rows)
{
    m_rows = std::move(Rows);
    emit changed();
}

void RegistrationList::AppendRow(const ListRow &Row)
{
    m_rows.append(Row);
    emit changed();
}

void RegistrationList::RemoveRow(int Row)
{
    m_rows.removeAt(Row);
    emit changed();
}

int RegistrationList::Say(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons) const
{
    return m_ctx.SoundMessageDlg(Text, Type, Buttons);
}

void RegistrationList::Failed(const QString &Text, const QString &Why) const
{
    Say(Why.isEmpty() ? Text : Text + QStringLiteral("\r\n") + Why, mtError);
}

QStringList RegistrationList::ExportLines(const QList<ListRow> &Rows)
{
    QStringList lines;
    for (const ListRow &row : Rows)
        lines << row.Caption + QLatin1Char(',') + row.Second;
    return lines;
}

void RegistrationList::SaveListItems()
{
    if (m_rows.isEmpty()) {
        Say(QStringLiteral(u"无任何信息可保存."), mtWarning);
        return;
    }
    FileDialogRequest request;
    request.Filter = QStringLiteral("{ TEXT FILE }|*.TXT");
    request.DefaultExt = QStringLiteral("*.txt");
    const QString file = m_ctx.Dialogs().SaveFile(request);
    if (file.isEmpty())
        return;
    QString error;
    if (!WriteTextLines(file, ExportLines(m_rows), &error))
        Say(error, mtError);
}
