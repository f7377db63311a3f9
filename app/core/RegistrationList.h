#pragma once

#include "app/core/Prompter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class AppContext;
class TkvDelphiTool;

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
    bool HasRow(int Row) const { return Row >= 0 && Row < m_rows.size(); }
    void SetRows(QList<ListRow> Rows);
    void AppendRow(const ListRow &Row);
    void RemoveRow(int Row);
    int Say(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons = mbOKOnly) const;
    // An error box: the text, and on the next line why, when known.
    void Failed(const QString &Text, const QString &Why) const;

private:
    AppContext &m_ctx;
    QList<ListRow> m_rows;
};
