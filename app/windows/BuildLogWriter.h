#pragma once

#include "app/core/LogColours.h"
#include "app/core/LogEntry.h"

#include <QList>
#include <QTextCharFormat>

#include <array>

class AppSettings;
class QPlainTextEdit;

// Writes the compiler's lines into the log pane: a whole batch through one
// cursor in one edit block, each line in the colour of its kind, with undo
// off. The pane keeps following the end while the user is there; one who has
// scrolled up stays where he is. The oldest lines go once the pane holds
// MaxLines, so that an endless compile cannot eat the memory.
class BuildLogWriter
{
public:
    static constexpr int MaxLines = 500000;

    explicit BuildLogWriter(QPlainTextEdit *Pane);

    // The colours of the settings (a value that is not a number keeps its default).
    static LogColours ReadColours(const AppSettings &Settings);
    void SetColours(const LogColours &Colours);

    void Append(const QList<LogEntry> &Entries);
    void Clear();

private:
    QPlainTextEdit *m_pane;
    std::array<QTextCharFormat, 5> m_formats;
};
