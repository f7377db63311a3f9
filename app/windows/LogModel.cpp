/*
 * Keeps the log as a vector of text-and-kind lines behind a list model, serving one colour per
 * kind as the foreground role. Compiler batches are appended, and pasted lines are inserted, each
 * batch with a single begin/end insert pair. After either, DropOldest trims from the top through
 * RemoveLines, so views get ordinary remove notifications. A colour change only signals a
 * foreground change over all rows.
 */
#include "app/windows/LogModel.h"

LogModel::LogModel(QObject *parent) : QAbstractListModel(parent)
{
    SetColours(LogColours());
}

LogColours LogModel::ReadColours(const AppSettings &Settings)
{
    return LogColours::FromSettings(Settings);
}

void LogModel::SetColours(const LogColours &Colours)
{
    for (const LogColours::Setting &setting : LogColours::Settings())
        m_colours[size_t(setting.Kind)] = QColor::fromRgb(Colours.Rgb(setting.Kind));
    // With no rows, the last index would be -1, so nothing is signalled.
    if (!m_lines.empty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1), {Qt::ForegroundRole});
}

void LogModel::AddEntries(const QList<LogEntry> &Entries)
{
    if (Entries.isEmpty())
        return;
    const int first = int(m_lines.size());
    beginInsertRows(QModelIndex(), first, first + int(Entries.size()) - 1);
    for (const LogEntry &entry : Entries)
        m_lines.push_back(Line{entry.Text, entry.Kind});
    endInsertRows();
    DropOldest();
}

void LogModel::InsertLines(int Row, const QStringList &Lines)
{
    if (Lines.isEmpty())
        return;
    // Out-of-range rows are clamped: a negative Row inserts at the top, and one past the end
    // appends.
    Row = qBound(0, Row, int(m_lines.size()));
    beginInsertRows(QModelIndex(), Row, Row + int(Lines.size()) - 1);
    std::vector<Line> inserted;
    for (const QString &text : Lines)
        inserted.push_back(Line{text, LogLineKind::Default});
    m_lines.insert(m_lines.begin() + Row, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
    endInsertRows();
    DropOldest();
}

void LogModel::RemoveLines(int Row, int Count)
{
    // A range that runs past the end is ignored entirely, not trimmed.
    if (Row < 0 || Count <= 0 || size_t(Row + Count) > m_lines.size())
        return;
    beginRemoveRows(QModelIndex(), Row, Row + Count - 1);
    m_lines.erase(m_lines.begin() + Row, m_lines.begin() + Row + Count);
    endRemoveRows();
}

void LogModel::DropOldest()
{
    // Removes the overflow plus a tenth of the limit, so trimming does not run on every batch.
    // With a limit of 500000 and 500010 lines held, 10 + 50000 = 50010 go, which leaves 450000.
    if (m_lines.size() > size_t(m_maxLines))
        RemoveLines(0, int(m_lines.size()) - m_maxLines + m_maxLines / 10);
}

void LogModel::Clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

QStringList LogModel::Lines() const
{
    QStringList lines;
    lines.reserve(m_lines.size());
    for (const Line &line : m_lines)
        lines << line.Text;
    return lines;
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_lines.size())
        return QVariant();
    const Line &line = m_lines.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole: return line.Text;
    case Qt::ForegroundRole: return m_colours[size_t(line.Kind)];
    case Qt::SizeHintRole: return m_rowSize.isValid() ? QVariant(m_rowSize) : QVariant();
    default: return QVariant();
    }
}
