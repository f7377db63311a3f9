/*
 * Tests a log batcher that takes lines through Append, possibly from worker threads, and hands
 * them to the Qt event loop as non-empty lists through the batchReady signal. The fixture records
 * each batch's size in m_batches and its entries, in order, in m_entries. Tests drive delivery by
 * pumping events and by calling flush. They cover ordering with two producer threads, delivery on
 * the timer, size-triggered delivery, flush with nothing queued, and the kind, problem and
 * completion data each entry carries.
 */
#include "app/core/LogBatcher.h"

#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

class LogBatcherTest : public testing::Test
{
protected:
    // Queued signals and timers need a QCoreApplication, so one is created once per process and
    // kept for its whole life; argc and argv are static because Qt keeps referring to them after
    // construction.
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "LogBatcher_test";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    // Collects every batch the batcher hands over.
    void collect(LogBatcher &batcher)
    {
        // The size goes in before the entries, so m_batches and m_entries always describe the same
        // deliveries, and every delivered batch is checked to be non-empty.
        QObject::connect(&batcher, &LogBatcher::batchReady, [this](const QList<LogEntry> &entries) {
            EXPECT_FALSE(entries.isEmpty());
            m_batches.append(entries.size());
            m_entries.append(entries);
        });
    }

    // Polls the event loop in 5 ms slices for up to 20 seconds and then tests the condition once
    // more, so a timeout shows as a false result instead of a hang.
    static bool pumpUntil(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(20000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }

    QList<qsizetype> m_batches;
    QList<LogEntry> m_entries;
};

// Each thread appends 100000 lines tagged with its letter and index, such as "A0" to "A99999".
TEST_F(LogBatcherTest, TwoThreadsLoseAndReorderNothing)
{
    constexpr int perThread = 100000;
    LogBatcher batcher;
    collect(batcher);
    std::atomic<int> finished{0};
    // finished is atomic because both producer threads increment it while the main thread reads it
    // in the pump loop.
    const auto produce = [&](char tag) {
        for (int i = 0; i < perThread; ++i)
            batcher.Append(QString(QLatin1Char(tag)) + QString::number(i));
        ++finished;
    };
    std::thread a(produce, 'A');
    std::thread b(produce, 'B');
    // The UI flushes at moments of its own too, as before a prompt.
    int flushes = 0;
    // Every seventh poll calls flush, so flushes from the UI thread interleave with appends still
    // running on the producers.
    EXPECT_TRUE(pumpUntil([&] {
        if (++flushes % 7 == 0)
            batcher.flush();
        return finished == 2;
    }));
    a.join();
    b.join();
    // Lines appended after the last pump are handed over here, so the count below must reach
    // 200000.
    batcher.flush();

    ASSERT_EQ(m_entries.size(), 2 * perThread);
    // next holds the index each thread's following line must carry: "A5" passes only once "A0" to
    // "A4" have been seen.
    int next[2] = {0, 0};
    for (const LogEntry &entry : m_entries) {
        const int thread = entry.Text.at(0) == QLatin1Char('A') ? 0 : 1;
        ASSERT_EQ(entry.Text.mid(1).toInt(), next[thread]) << entry.Text.toStdString();
        ++next[thread];
    }
    // Lines travel in batches, not one by one.
    EXPECT_LT(m_batches.size(), 2 * perThread / 50);
}

// Three lines stay below the threshold of 500, so only the 10 ms timer can deliver them, and it
// hands over all three as one batch.
TEST_F(LogBatcherTest, AQuietWorkersLinesArriveOnTheTimer)
{
    LogBatcher batcher(nullptr, 500, 10ms);
    collect(batcher);
    std::thread worker([&] {
        for (const char *line : {"one", "two", "three"})
            batcher.Append(QString::fromLatin1(line));
    });
    worker.join();
    ASSERT_TRUE(pumpUntil([&] { return !m_entries.isEmpty(); }));
    EXPECT_EQ(m_batches, QList<qsizetype>{3});
    EXPECT_EQ(m_entries.last().Text, QStringLiteral("three"));
}

TEST_F(LogBatcherTest, FullBatchesGoWithoutTheTimerAndFlushHandsOverTheRest)
{
    // With a threshold of 4 and a one-hour timer, ten appends schedule a hand-over that, once
    // events run, takes all ten queued lines as a single batch; the two later lines stay below the
    // threshold until flush delivers them.
    LogBatcher batcher(nullptr, 4, 1h);
    collect(batcher);
    for (int i = 0; i < 10; ++i)
        batcher.Append(QString::number(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_batches, QList<qsizetype>{10});

    batcher.Append(QStringLiteral("10"));
    batcher.Append(QStringLiteral("11"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_batches.size(), 1);
    batcher.flush();
    EXPECT_EQ(m_batches, (QList<qsizetype>{10, 2}));
    batcher.flush(); // nothing queued: no empty batch
    QCoreApplication::processEvents();
    EXPECT_EQ(m_batches.size(), 2);
}

// Append returns false for an empty line and drops it, so four appends give three entries. Text is
// trimmed before it is stored. The bare "Unit1.pas(4)" keeps the Error kind of the line before it
// but carries no Problem. StartRun resets the run, so "plain" is shown in the Default kind again.
TEST_F(LogBatcherTest, EntriesCarryTheirColourCompletionAndProblem)
{
    LogBatcher batcher;
    collect(batcher);
    batcher.StartRun();
    EXPECT_TRUE(batcher.Append(QStringLiteral(" Unit1.pas(3) Error: E2003 Undeclared identifier: 'x' ")));
    EXPECT_TRUE(batcher.Append(QStringLiteral("Unit1.pas(4)")));
    EXPECT_FALSE(batcher.Append(QString()));
    EXPECT_FALSE(batcher.RunComplete());
    EXPECT_TRUE(batcher.Append(QStringLiteral("20 lines, 0.01 seconds, 100 bytes code, 10 bytes data.")));
    EXPECT_TRUE(batcher.RunComplete());
    batcher.flush();

    ASSERT_EQ(m_entries.size(), 3);
    EXPECT_EQ(m_entries[0].Text, QStringLiteral("Unit1.pas(3) Error: E2003 Undeclared identifier: 'x'"));
    EXPECT_EQ(m_entries[0].Kind, LogLineKind::Error);
    ASSERT_TRUE(m_entries[0].Problem);
    EXPECT_EQ(m_entries[0].Problem->Line, 3);
    EXPECT_EQ(m_entries[1].Kind, LogLineKind::Error);
    EXPECT_FALSE(m_entries[1].Problem);
    EXPECT_EQ(m_entries[2].Kind, LogLineKind::Complete);
    EXPECT_TRUE(m_entries[2].Completes);

    batcher.StartRun();
    EXPECT_FALSE(batcher.RunComplete());
    batcher.Append(QStringLiteral("plain"));
    batcher.flush();
    EXPECT_EQ(m_entries.last().Kind, LogLineKind::Default);
}

} // namespace
