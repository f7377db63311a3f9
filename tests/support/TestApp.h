#pragma once

// An AppContext for tests: a temporary program folder, the prefix's registry,
// a scripted prompter, scripted file dialogs and a sound recorder, each
// reachable for the test to script and to check.

#include "app/core/AppContext.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

class TestApp
{
public:
    // prefix: the Wine prefix whose registry is already the current backend.
    explicit TestApp(const QString &prefix, const QString &programDir = QString())
    {
        m_programDir = programDir.isEmpty() ? QFileInfo(m_dir.path()).canonicalFilePath() : programDir;
        auto prompter = std::make_unique<ScriptedPrompter>();
        auto dialogs = std::make_unique<ScriptedFileDialogs>();
        m_prompter = prompter.get();
        m_dialogs = dialogs.get();
        m_ctx = std::make_unique<AppContext>(AppPaths(m_programDir), std::move(prompter), std::move(dialogs),
                                             WinePathMapper(prefix));
        auto sounds = std::make_unique<RecordingSoundPlayer>();
        m_sounds = sounds.get();
        m_ctx->SetSoundPlayer(std::move(sounds));
    }

    AppContext &ctx() { return *m_ctx; }
    ScriptedPrompter &prompter() { return *m_prompter; }
    ScriptedFileDialogs &dialogs() { return *m_dialogs; }
    RecordingSoundPlayer &sounds() { return *m_sounds; }
    // The program's folder, with no trailing separator.
    const QString &programDir() const { return m_programDir; }
    QString configFile() const { return m_programDir + QStringLiteral("/Config.ini"); }

private:
    QTemporaryDir m_dir;
    QString m_programDir;
    std::unique_ptr<AppContext> m_ctx;
    ScriptedPrompter *m_prompter = nullptr;
    ScriptedFileDialogs *m_dialogs = nullptr;
    RecordingSoundPlayer *m_sounds = nullptr;
};
