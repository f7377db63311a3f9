#pragma once

#include "app/core/UndoJournal.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AppContext;
class TkvDelphiTool;

// The management dialog's way of changing the IDE's registry. Every change is
// recorded in the undo journal, and runs on a thread of its own while the
// calling thread keeps repainting (user input waits), because a change may
// wait for Wine to end; the wait is told through status(). Without a running
// application, or off the application's thread, the change runs in place.
//
// It takes the registry's status handler for the whole run: whoever wants to
// show the wait for Wine (a status bar) connects to status() instead.
class RegistryChanges : public QObject
{
    Q_OBJECT

public:
    explicit RegistryChanges(AppContext &ctx, QObject *parent = nullptr);
    ~RegistryChanges() override;

    UndoJournal &Journal() { return m_journal; }

    // Records keyPaths of the tool and runs change; gives change's result.
    bool Apply(TkvDelphiTool &Tool, const QStringList &KeyPaths, const QString &What, const std::function<bool()> &Change);

    // The undo command: asks, restores the last change, reports what it
    // restored (or why it could not) and reloads the version's lists.
    bool UndoLast();

    // An error box's text: what failed, and on the next line why, when known.
    static QString Failure(const QString &Text, const QString &Why);

signals:
    // What a change is waiting for (Wine to end); empty when the wait is over.
    void status(const QString &Text);
    // A change is running (the windows keep their controls still meanwhile).
    void busyChanged(bool Busy);
    // An undo restored the registry and reloaded the version's lists.
    void undone(bool ReopenListsReloaded);

private:
    void Run(const std::function<void()> &Work);
    bool ReloadTools(const UndoEntry &Entry);

    AppContext &m_ctx;
    UndoJournal m_journal;
};
