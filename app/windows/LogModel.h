#pragma once

#include "app/core/LogColours.h"
#include "app/core/LogEntry.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QSize>
#include <QStringList>

#include <array>
#include <vector>

class AppSettings;

// The lines of the compiler's log, each with the colour of its kind. A batch
// of lines becomes rows in one insertion, which costs next to nothing per
// line, so a compile of hundreds of thousands of lines keeps the window
// responsive. Once the log holds MaxLines, the oldest tenth goes, so that an
// endless compile cannot eat the memory.
class LogModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int DefaultMaxLines = 500000;

    explicit LogModel(QObject *parent = nullptr);

    // The colours of the settings (a value that is not a number keeps its default).
    static LogColours ReadColours(const AppSettings &Settings);
    void SetColours(const LogColours &Colours);
    QColor Colour(LogLineKind Kind) const { return m_colours[size_t(Kind)]; }
    void SetMaxLines(int MaxLines) { m_maxLines = qMax(MaxLines, 10); }
    // The size every row reports (the view gives all rows one size: that of
    // the widest line); invalid: the view's own.
    void SetRowSize(const QSize &Size) { m_rowSize = Size; }

    void AddEntries(const QList<LogEntry> &Entries);
    // Lines of the user's (pasted) in the default colour, before row Row.
    void InsertLines(int Row, const QStringList &Lines);
    void RemoveLines(int Row, int Count);
    void Clear();

    bool IsEmpty() const { return m_lines.empty(); }
    const QString &Text(int Row) const { return m_lines.at(size_t(Row)).Text; }
    LogLineKind Kind(int Row) const { return m_lines.at(size_t(Row)).Kind; }
    QStringList Lines() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Line
    {
        QString Text;
        LogLineKind Kind;
    };
    void DropOldest();

    std::vector<Line> m_lines;
    std::array<QColor, 5> m_colours;
    int m_maxLines = DefaultMaxLines;
    QSize m_rowSize;
};
