#pragma once

#include "app/core/LogEntry.h"

#include <QListView>

class LogModel;

// The compiler's log in the main window: one row per line in the colour of
// its kind, on a dark ground (Skins::LogBase) in every style. It keeps
// following the end while the user is there; one who has scrolled up stays
// where he is. Lines can be selected, copied, cut and pasted as lines.
class LogView : public QListView
{
    Q_OBJECT

public:
    explicit LogView(const QString &name, QWidget *parent = nullptr);

    LogModel &Model() { return *m_model; }

    void Append(const QList<LogEntry> &Entries);
    void Clear();
    bool IsEmpty() const;
    // Every line, joined by line feeds.
    QString toPlainText() const;

    // The selected lines to the clipboard (joined by line feeds).
    void Copy();
    // Copy, then remove the selected lines.
    void Cut();
    // The clipboard's lines before the current line (at the end without one).
    void Paste();

protected:
    bool event(QEvent *event) override;

private:
    QList<int> SelectedRows() const;
    void ApplyColors();
    // Rows are as wide as the widest line, so that the horizontal scroll
    // reaches the end of every line.
    void Widen(const QList<LogEntry> &Entries);

    LogModel *m_model;
    bool m_following = true;
    int m_widest = 0;
};
