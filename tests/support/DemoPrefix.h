#pragma once

// The demo Wine prefix that zemblar-demoenv writes (Delphi 7 and XE2
// installed, a broken Delphi 2009, sample projects in C:\Projects), for as
// long as the object lives. BDSCOMMONDIR is set to the demo's value meanwhile
// and restored afterwards.

#include "platform/WinePathMapper.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
        QProcess demo;
        demo.start(tool, {m_path});
        m_ok = demo.waitForFinished(60000) && demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0;
        demo.start(tool, {QStringLiteral("--bdscommondir")});
        m_ok = m_ok && demo.waitForFinished(60000);
        qputenv("BDSCOMMONDIR", demo.readAllStandardOutput().trimmed());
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
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
    std::optional<QByteArray> m_savedCommonDir;
};
