/*
 * A base for the management dialog's two-column lists. It keeps its own rows, emits changed() on
 * every row edit, and wraps registry commands in a confirm, apply and report sequence. Confirm
 * picks the selected tool after a row check and a Yes/No question. Commit runs the change through
 * RegistryChanges so it is journaled for undo, then calls Done and reports success, or reports the
 * failure. After an undo, Fill reloads the rows from the version.
 */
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
    // The conversion uses the tool's own host paths, so the result names the file inside that
    // tool's prefix.
    return chosen.isEmpty() ? QString() : Tool.Host()->paths().toWindows(chosen);
}

TkvDelphiTool *RegistrationList::Confirm(int Row, const QString &NoRow, TMsgDlgType NoRowType, const QString &Question) const
{
    // The row is checked before the tool and before any question, so an out-of-range row only
    // shows NoRow.
    if (Row < 0 || Row >= m_rows.size()) {
        Say(NoRow, NoRowType);
        return nullptr;
    }
    TkvDelphiTool *tool = Tool();
    // With no selected tool, null is returned without asking the question.
    return tool && Say(Question, mtConfirmation, mbYesNo) == mrYes ? tool : nullptr;
}

bool RegistrationList::Commit(TkvDelphiTool &Tool, const QStringList &Keys, const ChangeTexts &Texts,
                              const std::function<bool(QString *Why)> &Change, const std::function<void()> &Done)
{
    QString why;
    // The lambda passes the reason through why, so a refused or failed change can explain itself
    // in the error box.
    if (!m_ctx.Changes().Apply(Tool, Keys, Texts.What, [&] { return Change(&why); })) {
        Say(RegistryChanges::Failure(Texts.Failure, why), mtError);
        return false;
    }
    // Done runs only after a successful change, so the rows stay as they were when the change
    // fails.
    Done();
    Say(Texts.Success, mtInformation);
    return true;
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
    // The chosen host path is written as it is, with no Windows-path conversion.
    request.DefaultExt = QStringLiteral("*.txt");
    const QString file = m_ctx.Dialogs().SaveFile(request);
    if (file.isEmpty())
        return;
    QString error;
    if (!WriteTextLines(file, ExportLines(m_rows), &error))
        Say(error, mtError);
}
