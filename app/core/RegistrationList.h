#pragma once

#include "app/core/Prompter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AppContext;
class TkvDelphiTool;

// What a command's registry change is called in the undo journal, and what
// the user is told when it is made or fails.
struct ChangeTexts
{
    QString What;
    QString Success;
    QString Failure;
};

// One row of a two-column list: the caption and the second column.
struct ListRow
{
    QString Caption;
    QString Second;

    friend bool operator==(const ListRow &, const ListRow &) = default;
};

// What the management dialog's package or expert list shows of the selected
// IDE version, and the export of its rows. The rows are the dialog's own: they
// are filled from the version, then follow the commands (a replaced
// registration keeps its row until the list is filled again).
class RegistrationList : public QObject
{
    Q_OBJECT

public:
    const QList<ListRow> &Rows() const { return m_rows; }

    // Fills the rows from the selected version.
    virtual void Fill() = 0;

    // Asks for a text file and writes one line per row: caption, ",", second
    // column. An empty list is refused with a warning before any dialog.
    void SaveListItems();
    static QStringList ExportLines(const QList<ListRow> &Rows);

signals:
    void changed();

protected:
    RegistrationList(AppContext &ctx, QObject *parent);

    AppContext &Ctx() const { return m_ctx; }
    TkvDelphiTool *Tool() const;
    // The host file the user picks with the open dialog, as a Windows path of
    // the tool's prefix; empty when cancelled.
    QString ChooseFile(const TkvDelphiTool &Tool, const QString &Filter) const;
    // The row, or an empty one when there is no such row.
    ListRow RowAt(int Row) const { return m_rows.value(Row); }
    // The tool to change when a row is chosen (otherwise NoRow is shown as
    // NoRowType) and the user says Yes to Question; null otherwise.
    TkvDelphiTool *Confirm(int Row, const QString &NoRow, TMsgDlgType NoRowType, const QString &Question) const;
    // Runs Change, recorded for undo with the tool's Keys. Made: Done updates
    // the rows and the success is shown; refused or failed: the failure with
    // the reason Change gave, and the rows stay.
    bool Commit(TkvDelphiTool &Tool, const QStringList &Keys, const ChangeTexts &Texts,
                const std::function<bool(QString *Why)> &Change, const std::function<void()> &Done);
    void SetRows(QList<ListRow> Rows);
    void AppendRow(const ListRow &Row);
    void RemoveRow(int Row);
    int Say(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons = mbOKOnly) const;

private:
    AppContext &m_ctx;
    QList<ListRow> m_rows;
};
