#pragma once

#include "app/core/LogEntry.h"
#include "app/core/LogLineClassifier.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <chrono>

// Carries the compiler's lines from the worker to the log on the UI thread in
// batches. The worker appends each line as it arrives; the line is classified
// there (colour in force, completion) and queued; its problem row is read on
// the UI thread when its batch is handed over. The queue goes
// to the UI thread in one batch when it reaches the batch size or when the
// interval has passed since its first line, whichever comes first, and
// whenever the UI calls flush() - which it does before every prompt and
// before a run's end handler, so that nothing shown later overtakes a line.
//
// Create it on the UI thread; batchReady is emitted there, in order, and
// never with an empty list. Append, StartRun and RunComplete may be called
// from any thread.
class LogBatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultBatchSize = 500;
    static constexpr std::chrono::milliseconds DefaultInterval{30};

    explicit LogBatcher(QObject *parent = nullptr, int batchSize = DefaultBatchSize,
                        std::chrono::milliseconds interval = DefaultInterval);
    ~LogBatcher() override;

    // Before every compiler run: the default colour is in force again and the
    // run is not complete.
    void StartRun();

    // Classifies and queues one output line. False for an empty line, which
    // the log ignores.
    bool Append(const QString &line);
    // Queues an empty line in the colour in force (a group run's gap between
    // two projects).
    void AppendBlankLine();

    // The completion line has been appended since StartRun.
    bool RunComplete() const;

    // Whether each entry carries its problem row (on by default). A receiver
    // that reads the problems itself turns it off and saves the work.
    void SetReadProblems(bool read) { m_readProblems = read; }

public slots:
    // UI thread: hands over everything queued so far.
    void flush();

signals:
    void batchReady(const QList<LogEntry> &entries);

private:
    void armTimer();
    void requestDelivery();

    const int m_batchSize;
    QTimer m_timer;

    mutable QMutex m_mutex;
    LogLineClassifier m_classifier;
    QList<LogEntry> m_pending;
    // The list of the last batch, emptied with its room kept: the worker fills
    // it next, so a flood of lines does not keep asking for fresh memory.
    QList<LogEntry> m_spare;
    bool m_timerRequested = false;
    bool m_flushRequested = false;
    bool m_readProblems = true; // UI thread
};
