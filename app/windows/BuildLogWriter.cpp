/*
 * Puts the compiler's log lines into a plain text pane, each in the character format of its kind.
 * The constructor turns undo off, caps the block count and installs the default colours.
 * ReadColours takes overrides from the settings, and SetColours turns any LogColours into the
 * per-kind formats that Append writes with.
 */
#include "app/windows/BuildLogWriter.h"

#include "app/core/AppSettings.h"
#include "platform/EConvertError.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

BuildLogWriter::BuildLogWriter(QPlainTextEdit *Pane) : m_pane(Pane)
{
    m_pane->setUndoRedoEnabled(false);
    m_pane->setMaximumBlockCount(MaxLines);
    SetColours(LogColours());
}

LogColours BuildLogWriter::ReadColours(const AppSettings &Settings)
{
    LogColours colours;
    for (const LogColours::Setting &setting : LogColours::Settings()) {
        // The settings number the log's colours after the options' colour.
        const auto key = static_cast<AppSettings::Colour>(AppSettings::DccDefault + int(setting.Kind));
        try {
            colours.SetPlatformColour(setting.Kind, std::uint32_t(Settings.ReadColour(key)));
        } catch (const EConvertError &) {
        }
    }
    return colours;
}

void BuildLogWriter::SetColours(const LogColours &Colours)
{
    for (const LogColours::Setting &setting : LogColours::Settings())
        m_formats[size_t(setting.Kind)].setForeground(QColor::fromRgb(Colours.Rgb(setting.Kind)));
}

void BuildLogWriter::Append(const QList<LogEntry> &Entries)
{
    if (Entries.isEmpty())
        return;
    QScrollBar *bar = m_pane->verticalScrollBar();
    // Read before inserting: a bar at its maximum means the user is at the end, and the view is
    // kept there after the batch grows the document.
    const bool following = bar->value() >= bar->maximum();
    QTextCursor cursor(m_pane->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // A block break goes only between lines, so an empty pane gets no leading blank line, while a
    // non-empty one starts the batch on a fresh line.
    bool first = m_pane->document()->isEmpty();
    for (const LogEntry &entry : Entries) {
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(entry.Text, m_formats[size_t(entry.Kind)]);
    }
    cursor.endEditBlock();
    if (following)
        bar->setValue(bar->maximum());
}

void BuildLogWriter::Clear()
{
    m_pane->clear();
}
