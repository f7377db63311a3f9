/*
 * Exercises TBuildOptionsForm through AppWindows on a test prefix. It checks that the output
 * fields take folders from the folder picker, that typed text and the BuildOptions model stay in
 * step both ways, and that the search-path editor dialog round-trips a path list. The picker and
 * the modal loop are replaced with callbacks, so every step runs synchronously inside the test.
 */
#include "app/core/AppContext.h"
#include "app/core/BuildOptions.h"
#include "app/windows/AppWindows.h"
#include "app/windows/CodePane.h"
#include "app/windows/SearchPathPanel.h"
#include "app/windows/TBuildOptionsForm.h"
#include "app/windows/TDialogForm.h"
#include "app/windows/TMainForm.h"
#include "components/TkvDirDialog.h"
#include "components/TkvLabBtnEdit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

class BuildOptionsFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only these folders exist on the prefix, so "C:\Missing" fails the search-path editor's
        // existence check.
        for (const char *folder : {"C:\\A", "C:\\B", "C:\\New", "C:\\Out"})
            m_prefix.makeFolder(QLatin1String(folder));
    }

    // The folder picker confirms hostPath, or cancels when it is empty.
    void pick(const QString &hostPath)
    {
        // Confirms with the host path given, or cancels when it is empty.
        dirDialog().SetBrowser([hostPath](QWidget *, const QString &, const QString &, TUlFlags, QString &chosen) {
            chosen = hostPath;
            return !hostPath.isEmpty();
        });
    }
    TkvDirDialog &dirDialog() { return m_windows.MainForm->kvDirDialog(); }
    TkvLabBtnEdit *edit(int tag) { return m_windows.BuildOptionsForm->Edit(tag); }
    // Acts as a click on the edit's right-hand button.
    void rightButton(int tag) { m_windows.BuildOptionsForm->EditEvnent(edit(tag)); }
    BuildOptions &build() { return m_app.ctx().Build(); }

    TestPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    // The members are built in this order: the prefix, then the app on its path, then the windows
    // on the app's context.
    AppWindows m_windows{m_app.ctx()};
};

TEST_F(BuildOptionsFormTest, OutputFieldsTakeThePickedFolderWithoutItsBackslash)
{
    pick(m_prefix.host(QStringLiteral("C:\\Out")));
    rightButton(BuildOptions::Bplout);
    // The picked folder is stored without its trailing backslash, in both the field and the model.
    EXPECT_EQ(edit(BuildOptions::Bplout)->text(), QStringLiteral("C:\\Out"));
    EXPECT_EQ(build().FieldText(BuildOptions::Bplout), QStringLiteral("C:\\Out"));

    pick(m_prefix.host(QStringLiteral("C:\\")));
    rightButton(BuildOptions::Output);
    // A drive root keeps its backslash.
    EXPECT_EQ(edit(BuildOptions::Output)->text(), QStringLiteral("C:\\"));

    pick(QString());
    rightButton(BuildOptions::Output);
    EXPECT_EQ(edit(BuildOptions::Output)->text(), QStringLiteral("C:\\"));
    // Three button presses, including the one that was cancelled, each play sound 0.
    EXPECT_EQ(m_app.sounds().played(), (QList<quint8>{0, 0, 0}));
}

TEST_F(BuildOptionsFormTest, TypedTextReachesTheModelAndTheModelTheFields)
{
    edit(BuildOptions::DCUOut)->setText(QStringLiteral("C:\\Dcu"));
    EXPECT_EQ(build().FieldText(BuildOptions::DCUOut), QStringLiteral("C:\\Dcu"));
    m_windows.BuildOptionsForm->DCCOptions()->setPlainText(QStringLiteral("-B\n-$D-"));
    // The options text is split into one entry per line.
    EXPECT_EQ(build().DccOptions(), (QStringList{"-B", "-$D-"}));
    build().SetSearchPath(2, QStringLiteral("C:\\Osx"));
    // Search-path index 2 is bound to the SearchPathOsx field.
    EXPECT_EQ(edit(BuildOptions::SearchPathOsx)->text(), QStringLiteral("C:\\Osx"));
    build().SetOtherPlatformsEnabled(false);
    EXPECT_FALSE(edit(BuildOptions::SearchPath64)->isEnabled());
    // Disabling other platforms disables the 64-bit field but leaves the 32-bit field enabled.
    EXPECT_TRUE(edit(BuildOptions::SearchPath32)->isEnabled());
}

TEST_F(BuildOptionsFormTest, SearchPathEditorRoundTrip)
{
    edit(BuildOptions::SearchPath64)->setText(QStringLiteral("C:\\A;;C:\\B"));
    QStringList rowsShown;
    // Stands in for the modal loop: the lambda runs the dialog synchronously and returns its
    // result.
    m_windows.DialogForm->SetRunModal([&](TDialogForm &form) {
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral(u"添加搜索路径"));
        SearchPathPanel *panel = form.Panel_SearchPath();
        EXPECT_EQ(form.VisiblePanel(), panel);
        for (int i = 0; i < panel->PathList->count(); ++i)
            rowsShown << panel->PathList->item(i)->text();
        // A folder that is missing is refused; an existing one is added.
        panel->Edit_AddSaechPath->setText(QStringLiteral("C:\\Missing"));
        panel->Btn_Add->click();
        panel->Edit_AddSaechPath->setText(QStringLiteral("C:\\New"));
        panel->Btn_Add->click();
        EXPECT_EQ(panel->Edit_AddSaechPath->text(), QString());
        panel->PathList->setCurrentRow(0);
        panel->Btn_Remove->click();
        // The missing folder is refused, C:\New is added and the input is cleared, then row 0
        // (C:\A) is removed before OK.
        panel->Btn_OK->click();
        return 0;
    });
    // Cleared so that only sounds from the dialog session are compared.
    m_app.sounds().clear();
    rightButton(BuildOptions::SearchPath64);
    // The empty entry between the two semicolons is not shown as a row.
    EXPECT_EQ(rowsShown, (QStringList{"C:\\A", "C:\\B"}));
    EXPECT_EQ(m_app.prompter().transcript(),
              QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"路径不正确."), mtWarning)});
    EXPECT_EQ(m_app.sounds().played(), (QList<quint8>{0, 2}));
    // OK writes the remaining rows back with a trailing semicolon.
    EXPECT_EQ(edit(BuildOptions::SearchPath64)->text(), QStringLiteral("C:\\B;C:\\New;"));
    // Hiding the dialog empties the editor.
    EXPECT_EQ(m_windows.DialogForm->Panel_SearchPath()->PathList->count(), 0);
}

TEST_F(BuildOptionsFormTest, CancellingTheEditorChangesNothing)
{
    edit(BuildOptions::SearchPath32)->setText(QStringLiteral("C:\\A"));
    m_windows.DialogForm->SetRunModal([](TDialogForm &form) {
        form.show();
        form.Panel_SearchPath()->Btn_Clear->click();
        form.Panel_SearchPath()->Btn_Cancel->click();
        return 0;
    });
    rightButton(BuildOptions::SearchPath32);
    // Cancel discards the cleared list, so the field keeps its text.
    EXPECT_EQ(edit(BuildOptions::SearchPath32)->text(), QStringLiteral("C:\\A"));
}

} // namespace
