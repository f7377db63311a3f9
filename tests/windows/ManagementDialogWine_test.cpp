// The management dialog against a real wineserver holding the demo prefix,
// where Wine is installed: a change is refused while it runs and loses
// nothing, works once it has ended, and Wine itself then sees the change.
#include "app/core/AppContext.h"
#include "app/core/MainState.h"
#include "app/windows/AppWindows.h"
#include "app/windows/PackagesPanel.h"
#include "app/windows/TDialogForm.h"
#include "platform/WineRegistryBackend.h"
#include "platform/WineServerLock.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApp.h"
#include "tests/support/WidgetTestApp.h"
#include "toolchain/TkvDelphiTools.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Registered at static initialisation so a widget application exists before any test builds the
// dialog.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// The package first in the demo list; removeFirstPackage checks for it before clicking.
const QString kPackage = QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl");

// Waits up to five minutes by default; -1 stands for a timeout or an abnormal exit, otherwise the
// program's exit code is returned, and output is read only after it ends.
int run(const QString &program, const QStringList &arguments, QString *output = nullptr, int timeoutMs = 300000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class ManagementDialogWineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        m_wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
        // Both programs are needed; without either, the test is skipped rather than failed.
        if (m_wine.isEmpty() || m_wineserver.isEmpty())
            GTEST_SKIP() << "needs wine and wineserver";
        ASSERT_TRUE(m_prefix.ok());
        // The variables are set before the app is built, so every wine and wineserver run uses the
        // demo prefix and prints no debug channels; the optionals keep them set until the fixture
        // ends.
        m_winePrefix.emplace("WINEPREFIX", QFile::encodeName(m_prefix.path()));
        m_wineDebug.emplace("WINEDEBUG", "-all");
        m_app.emplace(m_prefix.path());
        m_windows.emplace(m_app->ctx());
        m_app->ctx().Main().ChangeVersion(0);
        // A 300 ms wait for a running server keeps the refused case short.
        dynamic_cast<WineRegistryBackend &>(*m_app->ctx().DelphiTools().Host()->registry()).setServerWaitTimeout(300);
        // show() instead of a modal loop, so the test can act on the dialog after ShowPackages
        // returns.
        dialog()->SetRunModal([](TDialogForm &form) {
            form.show();
            return 0;
        });
    }

    // The server this test started goes, with whatever Wine left behind.
    void TearDown() override
    {
        if (m_windows)
            dialog()->hide();
        // Kill with -k, then wait with -w, ends the server the test used; it runs only once SetUp
        // set WINEPREFIX, so a skipped test touches no server.
        if (!m_wineserver.isEmpty() && m_winePrefix) {
            run(m_wineserver, {QStringLiteral("-k")});
            run(m_wineserver, {QStringLiteral("-w")});
        }
    }

    TDialogForm *dialog() { return m_windows->DialogForm; }
    const QList<PromptRecord> &boxes() { return m_app->prompter().transcript(); }
    // True while a server holds the lock file for this prefix.
    bool wineRuns() const { return !WineServerLock(m_prefix.path()).runningServerLockFile().isEmpty(); }
    QByteArray userReg() const
    {
        QFile file(m_prefix.path() + QStringLiteral("/user.reg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void removeFirstPackage()
    {
        dialog()->ShowPackages();
        QTreeWidget *list = dialog()->Panel_Packages()->DelphiPackages;
        list->setCurrentItem(list->topLevelItem(0));
        ASSERT_EQ(list->currentItem()->text(0), kPackage);
        // The queued Yes answers the removal question, so each call leaves two boxes: the
        // question, then the result.
        m_app->prompter().queueResult(mrYes);
        dialog()->Panel_Packages()->Btn_RemovePackage->click();
    }

    DemoPrefix m_prefix;
    std::optional<ScopedEnv> m_winePrefix;
    std::optional<ScopedEnv> m_wineDebug;
    std::optional<TestApp> m_app;
    std::optional<AppWindows> m_windows;
    QString m_wine;
    QString m_wineserver;
};

TEST_F(ManagementDialogWineTest, AChangeWhileWineHoldsThePrefixIsRefusedAndWorksAfterwards)
{
    // -p keeps the server running on its own, holding the prefix with no program attached.
    ASSERT_EQ(run(m_wineserver, {QStringLiteral("-p")}), 0);
    const QDeadlineTimer started(20000);
    // Polls every 50 ms for up to 20 seconds until the server's lock appears.
    while (!wineRuns() && !started.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(wineRuns());
    const QByteArray before = userReg();

    removeFirstPackage();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].type, mtError);
    EXPECT_TRUE(boxes()[1].text.startsWith(QStringLiteral(u"安装包移除失败.\r\nWine is running for prefix ") + m_prefix.path()))
        << boxes()[1].text.toStdString();
    // All three demo packages stay listed and user.reg is unchanged byte for byte.
    EXPECT_EQ(dialog()->Panel_Packages()->DelphiPackages->topLevelItemCount(), 3);
    EXPECT_EQ(userReg(), before);

    // Wine ends (and saves the registry it held); the same command now works.
    ASSERT_EQ(run(m_wineserver, {QStringLiteral("-k")}), 0);
    // -w waits for the server to exit, after which its lock is gone.
    run(m_wineserver, {QStringLiteral("-w")});
    ASSERT_FALSE(wineRuns());
    m_app->prompter().clearTranscript();
    removeFirstPackage();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1], PromptRecord::message(QStringLiteral(u"已成功移除包."), mtInformation));

    QString known;
    // Wine's own reg tool reads the key, so the check sees the registry as Wine does: the removed
    // package is absent and another stays with its description.
    ASSERT_EQ(run(m_wine, {QStringLiteral("reg"), QStringLiteral("query"),
                           QStringLiteral("HKCU\\Software\\Borland\\Delphi\\7.0\\Known Packages")},
                  &known),
              0);
    EXPECT_FALSE(known.contains(QStringLiteral("dcldb70.bpl"))) << known.toStdString();
    EXPECT_TRUE(known.contains(QStringLiteral("dclstd70.bpl")) && known.contains(QStringLiteral("Borland Standard Components")))
        << known.toStdString();
}

} // namespace
