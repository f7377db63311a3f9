/*
 * Builds the prefix in a temporary folder that is removed with the object. It makes drive_c and
 * drive_d, dosdevices links c: and d: to them by relative path, and a user.reg of Wine's header
 * lines followed by the given text. The registry backend is made from that user.reg's path, and
 * the host context shares the backend with the prefix path. Helpers map Windows paths to host
 * paths through WinePathMapper, so a test can make folders and files by their Windows names and
 * then look them up through host() and registry().
 */
#pragma once

// A throw-away Wine prefix for toolchain tests: drives C: and D:, a user.reg in
// Wine's format with its host context, and helpers that create files by their
// Windows paths.

#include "platform/HostContext.h"
#include "platform/WinePathMapper.h"
#include "platform/WineRegistryBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TestPrefix
{
public:
    // userReg: the file's text below Wine's header lines.
    explicit TestPrefix(const QByteArray &userReg = QByteArray())
    {
        // canonicalFilePath resolves any symlinks in the temporary path, so the prefix path is the
        // real one.
        m_path = QFileInfo(m_dir.path()).canonicalFilePath();
        for (const char *drive : {"c", "d"}) {
            QDir(m_path).mkpath(QStringLiteral("drive_%1").arg(QLatin1String(drive)));
            QDir(m_path).mkpath(QStringLiteral("dosdevices"));
            // The target is relative to dosdevices, so ../drive_c resolves to the prefix's own
            // drive folder.
            QFile::link(QStringLiteral("../drive_%1").arg(QLatin1String(drive)),
                        QStringLiteral("%1/dosdevices/%2:").arg(m_path, QLatin1String(drive)));
        }
        // user.reg is written before the backend that is given its path is created.
        writeHostFile(userRegPath(), "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\n\n#arch=win32\n\n" + userReg);
        m_backend = std::make_shared<WineRegistryBackend>(userRegPath());
        m_host = std::make_shared<const HostContext>(m_path, m_backend);
    }
    TestPrefix(const TestPrefix &) = delete;
    TestPrefix &operator=(const TestPrefix &) = delete;

    const QString &path() const { return m_path; }
    const HostContextPtr &host() const { return m_host; }
    WineRegistryBackend &registry() const { return *m_backend; }
    QString userRegPath() const { return m_path + QStringLiteral("/user.reg"); }
    WinePathMapper mapper() const { return WinePathMapper(m_path); }
    QString host(const QString &windowsPath) const { return mapper().toHost(windowsPath); }

    void makeFolder(const QString &windowsPath) const
    {
        ASSERT_TRUE(QDir().mkpath(host(windowsPath))) << windowsPath.toStdString();
    }
    void writeFile(const QString &windowsPath, const QByteArray &content, bool executable = false) const
    {
        const QString file = host(windowsPath);
        // Parent folders are made first so that a nested path can be opened for writing.
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeHostFile(file, content);
        if (executable)
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    static void writeHostFile(const QString &file, const QByteArray &content)
    {
        QFile f(file);
        // A failing ASSERT returns only from this helper, not from the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write(content);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<WineRegistryBackend> m_backend;
    HostContextPtr m_host;
};
