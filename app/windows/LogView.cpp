#include "app/windows/LogView.h"

#include "app/windows/LogModel.h"
#include "app/windows/Skins.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QScrollBar>

LogView::LogView(const QString &name, QWidget *parent) : QListView(parent), m_model(new LogModel(this))
{
    setObjectName(name);
    setModel(m_model);
    // Rows of one height, laid out a batch at a time while the event loop is
    // idle: the whole list is never laid out at once when lines come in.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    // Following the end: the user leaves it by scrolling up and comes back by
    // scrolling to the bottom; while following, a longer log scrolls along.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_following = value >= verticalScrollBar()->maximum(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_following)
            verticalScrollBar()->setValue(maximum);
    });
    ApplyColors();
}

void LogView::Append(const QList<LogEntry> &Entries)
{
    m_model->AddEntries(Entries);
    Widen(Entries);
}

// Only the longest line of a batch is measured: measuring every line would
// cost more than the rest of showing it.
void LogView::Widen(const QList<LogEntry> &Entries)
{
    const auto longest = std::max_element(Entries.cbegin(), Entries.cend(), [](const LogEntry &a, const LogEntry &b) {
        return a.Text.size() < b.Text.size();
    });
    if (longest == Entries.cend())
        return;
    const QFontMetrics metrics = fontMetrics();
    // A margin for the other lines of about that length, which may be wider.
    const int width = metrics.horizontalAdvance(longest->Text) * 11 / 10 + 2 * metrics.averageCharWidth();
    if (width <= m_widest)
        return;
    m_widest = width;
    m_model->SetRowSize(QSize(width, metrics.height() + 2));
    doItemsLayout();
}

void LogView::Clear()
{
    m_model->Clear();
    m_model->SetRowSize(QSize());
    m_widest = 0;
    m_following = true;
}

bool LogView::IsEmpty() const
{
    return m_model->IsEmpty();
}

QString LogView::toPlainText() const
{
    return m_model->Lines().join(QLatin1Char('\n'));
}

QList<int> LogView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LogView::Copy()
{
    QStringList lines;
    for (int row : SelectedRows())
        lines << m_model->Text(row);
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void LogView::Cut()
{
    Copy();
    const QList<int> rows = SelectedRows();
    // From the end, each run of neighbouring rows at once.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        qsizetype first = i;
        while (first > 0 && rows.at(first - 1) == rows.at(first) - 1)
            --first;
        m_model->RemoveLines(rows.at(first), int(i - first + 1));
        i = first - 1;
    }
}

void LogView::Paste()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const QModelIndex current = currentIndex();
    m_model->InsertLines(current.isValid() ? current.row() : m_model->rowCount(),
                         text.split(QLatin1Char('\n')).replaceInStrings(QStringLiteral("\r"), QString()));
}

bool LogView::event(QEvent *event)
{
    const bool handled = QListView::event(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        ApplyColors();
    return handled;
}

// The ground of the style's log; the lines bring their own colours. (With a
// style sheet, the sheet's rule for this class sets the same ground.)
void LogView::ApplyColors()
{
    setPalette(Skins::LogPalette(this, m_model->Colour(LogLineKind::Default)));
}
