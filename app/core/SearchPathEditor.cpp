/*
 * Edits one platform's search path as a list of folder rows. Open picks the platform and loads its
 * rows from the build options; Add, Remove and Clear change only the rows; Accept joins them and
 * writes them to the platform Open chose.
 */
#include "app/core/SearchPathEditor.h"

#include "app/core/AppContext.h"
#include "app/core/BuildOptions.h"
#include "toolchain/KvTextHelpers.h"

SearchPathEditor::SearchPathEditor(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

QStringList SearchPathEditor::SplitRows(const QString &searchPath)
{
    QStringList rows;
    // Empty pieces are dropped, so a;;b; gives the two rows a and b.
    for (const QString &piece : SplitString(searchPath, QStringLiteral(";"))) {
        if (!piece.isEmpty())
            rows << piece;
    }
    return rows;
}

QString SearchPathEditor::JoinRows(const QStringList &rows)
{
    // A single row is written without a trailing semicolon; rows a and b become a;b; and no rows
    // give an empty string.
    if (rows.size() == 1)
        return rows.first();
    QString text;
    for (const QString &row : rows)
        text += row + QLatin1Char(';');
    return text;
}

void SearchPathEditor::Open(int platformIndex)
{
    m_platformIndex = platformIndex;
    m_rows = SplitRows(m_ctx.Build().SearchPath(platformIndex));
    emit changed();
}

bool SearchPathEditor::Add(const QString &path)
{
    // Only an existing folder is accepted; a folder already listed is not checked for and can be
    // added again.
    if (path.isEmpty() || !m_ctx.FolderExists(path)) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"路径不正确."), mtWarning, mbOKOnly);
        return false;
    }
    m_rows << path;
    emit changed();
    return true;
}

void SearchPathEditor::Remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.removeAt(row);
    emit changed();
}

void SearchPathEditor::Clear()
{
    if (m_rows.isEmpty())
        return;
    m_rows.clear();
    emit changed();
}

void SearchPathEditor::Accept()
{
    m_ctx.Build().SetSearchPath(m_platformIndex, JoinRows(m_rows));
}
