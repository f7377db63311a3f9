/*
 * Queues classified log lines under a mutex from any thread and delivers them to the UI thread in
 * batches. Append and AppendBlankLine queue an entry and call requestDelivery. That posts at most
 * one timer start and one flush until the next flush clears both flags. flush takes the pending
 * list, parses problems, emits, and keeps the emptied list's room as m_spare for reuse.
 */
#include "app/core/LogBatcher.h"

#include "app/core/BuildProblemParser.h"

#include <QMetaObject>
#include <QThread>

LogBatcher::LogBatcher(QObject *parent, int batchSize, std::chrono::milliseconds interval)
    : QObject(parent), m_batchSize(std::max(batchSize, 1))
{
    // Single-shot and started once per batch, so the interval counts from the batch's first line.
    m_timer.setSingleShot(true);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &LogBatcher::flush);
}

LogBatcher::~LogBatcher() = default;

void LogBatcher::StartRun()
{
    QMutexLocker lock(&m_mutex);
    m_classifier.StartRun();
}

bool LogBatcher::Append(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    std::optional<LogLineClassifier::Line> classified = m_classifier.Classify(line);
    if (!classified)
        return false;
    m_pending.append(LogEntry{std::move(classified->Text), classified->Kind, classified->Completes, std::nullopt});
    requestDelivery();
    return true;
}

void LogBatcher::AppendBlankLine()
{
    QMutexLocker lock(&m_mutex);
    m_pending.append(LogEntry{QString(), m_classifier.KindInForce(), false, std::nullopt});
    requestDelivery();
}

// With m_mutex held.
void LogBatcher::requestDelivery()
{
    // One queued call starts the interval of a new batch, one more hands over
    // a full one; further lines ride along.
    if (!m_timerRequested) {
        m_timerRequested = true;
        // The timer is started through a queued call because Append runs on the worker, and a
        // QTimer must be started in its own thread.
        QMetaObject::invokeMethod(this, [this] { armTimer(); }, Qt::QueuedConnection);
    }
    if (m_pending.size() >= m_batchSize && !m_flushRequested) {
        m_flushRequested = true;
        QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
    }
}

bool LogBatcher::RunComplete() const
{
    QMutexLocker lock(&m_mutex);
    return m_classifier.RunComplete();
}

void LogBatcher::armTimer()
{
    m_timer.start();
}

void LogBatcher::flush()
{
    Q_ASSERT(QThread::currentThread() == thread());
    QList<LogEntry> batch;
    {
        QMutexLocker lock(&m_mutex);
        // Pending becomes the spare list, empty but with room; clearing both flags in the same
        // lock makes the next line ask again.
        batch.swap(m_pending);
        m_pending.swap(m_spare);
        m_timerRequested = false;
        m_flushRequested = false;
    }
    // Stops a timer still running when a full batch or a UI call flushed first.
    m_timer.stop();
    if (!batch.isEmpty()) {
        // The problems are read here, off the worker, whose pace is the compiler's.
        if (m_readProblems) {
            for (LogEntry &entry : batch)
                entry.Problem = BuildProblemParser::Parse(entry.Text);
        }
        emit batchReady(batch);
        batch.clear();
    }
    // The cleared batch keeps its room and replaces the spare only when it is larger.
    QMutexLocker lock(&m_mutex);
    if (m_spare.capacity() < batch.capacity())
        m_spare.swap(batch);
}
