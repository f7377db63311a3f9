#pragma once

// The demo Wine prefix that zemblar-demoenv writes (Delphi 7 and XE2
// installed, a broken Delphi 2009, sample projects in C:\Projects), for as
// long as the object lives. BDSCOMMONDIR is set to the demo's value meanwhile
// and restored afterwards.

#include "platform/ChildProcess.h"
#include "platform/WinePathMapper.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>

class DemoPrefix
{
public:
    DemoPrefix()
    {
        if (qEnvironmentVariableIsSet("BDSCOMMONDIR"))
            m_savedCommonDir = qgetenv("BDSCOMMONDIR");
        m_path = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/prefix");
        const QString tool = QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-demoenv");
        QByteArray commonDir;
        m_ok = run({tool, m_path}, nullptr) && run({tool, QStringLiteral("--bdscommondir")}, &commonDir);
        qputenv("BDSCOMMONDIR", commonDir.trimmed());
    }
    ~DemoPrefix()
    {
        if (m_savedCommonDir)
            qputenv("BDSCOMMONDIR", *m_savedCommonDir);
        else
            qunsetenv("BDSCOMMONDIR");
    }
    DemoPrefix(const DemoPrefix &) = delete;
    DemoPrefix &operator=(const DemoPrefix &) = delete;

    // False when the generator failed; check it in SetUp.
    bool ok() const { return m_ok; }
    const QString &path() const { return m_path; }
    WinePathMapper mapper() const { return WinePathMapper(m_path); }
    QString host(const QString &windowsPath) const { return mapper().toHost(windowsPath); }

private:
    // Through ChildProcess, which ThreadSanitizer follows (QProcess's way of
    // starting a child is one it cannot).
    static bool run(const QStringList &argv, QByteArray *output)
    {
        ChildProcess child;
        if (!child.start(argv, QString(), {}))
            return false;
        child.closeStderr();
        char buffer[4096];
        for (;;) {
            pollfd ready{child.stdoutFd(), POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0)
                break;
            const ssize_t got = ::read(child.stdoutFd(), buffer, sizeof buffer);
            if (got > 0 && output)
                output->append(buffer, got);
            else if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                break;
        }
        return child.wait() == 0;
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
    std::optional<QByteArray> m_savedCommonDir;
};
