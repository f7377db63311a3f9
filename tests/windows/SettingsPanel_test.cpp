/*
 * Checks the settings panel's two-way link with the app settings and the Options section of the
 * config ini. The tests cover check boxes writing their flags, the colour chooser picking and
 * storing an output colour per entry, and edits and settings updating each other. Each test builds
 * a fresh test prefix, a test app on it and a panel with no parent. The prompter supplies queued
 * colours and records error boxes; the sound recorder lists the sounds played.
 */
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/windows/CodePane.h"
#include "app/windows/SettingsPanel.h"
#include "components/TColor.h"
#include "components/TkvLabeledEdit.h"
#include "storage/TkvIniFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

class SettingsPanelTest : public testing::Test
{
protected:
    // setCurrentIndex never emits activated, which Qt sends only on a user choice, so the signal
    // is emitted by hand to run the panel's handler.
    void choose(int entry)
    {
        m_panel.Cb_OutColor->setCurrentIndex(entry);
        emit m_panel.Cb_OutColor->activated(entry);
    }
    // The default "-" tells a missing key apart from a stored 0.
    QString options(const char *key)
    {
        return m_app.ctx().ConfigIni().ReadString(QStringLiteral("Options"), QLatin1String(key), QStringLiteral("-"));
    }

    TestPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    SettingsPanel m_panel{m_app.ctx(), nullptr};
};

TEST_F(SettingsPanelTest, CheckBoxesWriteTheirKeyByTag)
{
    // Keys are listed in tag order, so keys[tag] is the ini key written by CheckBoxes[tag].
    const char *keys[] = {"SaveOutputPath", "SaveBplPath", "SaveDCPPath", "SaveDCUPath",
                          "AddScopeNames", "DeleteTemporaryFiles", "AddSearchPathAll"};
    for (int tag = 0; tag < AppSettings::FlagCount; ++tag) {
        // Each click toggles the box: the first stores 1 and the second stores 0.
        m_panel.CheckBoxes[tag]->click();
        EXPECT_EQ(options(keys[tag]), QStringLiteral("1")) << keys[tag];
        m_panel.CheckBoxes[tag]->click();
        EXPECT_EQ(options(keys[tag]), QStringLiteral("0")) << keys[tag];
    }
}

TEST_F(SettingsPanelTest, ColourChooserStoresTheSwatchUnderTheChosenEntry)
{
    // Nothing chosen yet: the error, and nothing stored.
    m_panel.Btn_SaveOutColor->click();
    EXPECT_EQ(m_app.prompter().transcript(),
              QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"未选中需要保存的配色方案."), mtError)});
    // The error box comes with these two recorded sounds, in this order.
    EXPECT_EQ(m_app.sounds().played(), (QList<quint8>{0, 3}));

    // An entry without a stored colour shows the one the log uses.
    choose(AppSettings::DccWarning);
    // An entry with nothing stored shows the colour the output log already uses for it.
    EXPECT_EQ(m_panel.SwatchColour(), 65535);

    // The queued colour is the answer to the next colour prompt, which Select Color raises.
    m_app.prompter().queueColour(0x123456);
    m_panel.Btn_SelectColor->click();
    EXPECT_EQ(m_panel.SwatchColour(), 0x123456);
    m_panel.Btn_SaveOutColor->click();
    // The colour is stored as a decimal integer under OC_ followed by the entry name.
    EXPECT_EQ(options("OC_DccWarning"), QString::number(0x123456));

    // The first entry recolours the option editors at once.
    choose(AppSettings::DccParameter);
    EXPECT_EQ(m_panel.SwatchColour(), 0);
    m_app.prompter().queueColour(255);
    m_panel.Btn_SelectColor->click();
    m_panel.Btn_SaveOutColor->click();
    // Saving the parameter entry updates the settings' options colour, and the options editor
    // takes that colour at once.
    EXPECT_EQ(m_app.ctx().Settings().DccOptionsColour(), 255);
    EXPECT_EQ(m_panel.DefaultDCCOptions->TextColor(), TColor::toQColor(255));

    // A stored value that is no number is reported; the swatch stays black.
    m_app.ctx().Settings().Options().SetIniValueString(QStringLiteral("OC_DccError"), QStringLiteral("red"));
    m_app.prompter().clearTranscript();
    choose(AppSettings::DccError);
    EXPECT_EQ(m_panel.SwatchColour(), 0);
    ASSERT_EQ(m_app.prompter().transcript().size(), 1);
    EXPECT_EQ(m_app.prompter().transcript()[0].type, mtError);
}

TEST_F(SettingsPanelTest, FieldsAndSettingsFollowEachOther)
{
    m_panel.Edit_DefaultSearchPath[1]->setText(QStringLiteral("C:\\Lib64"));
    EXPECT_EQ(m_app.ctx().Settings().DefaultSearchPath(1), QStringLiteral("C:\\Lib64"));
    m_panel.DefaultDCCOptions->setPlainText(QStringLiteral("-B\n-Q"));
    // Plain text is split at newlines into one option per line.
    EXPECT_EQ(m_app.ctx().Settings().DefaultDccOptions(), (QStringList{"-B", "-Q"}));
    m_app.ctx().Settings().SetDefaultSearchPath(2, QStringLiteral("C:\\Osx"));
    EXPECT_EQ(m_panel.Edit_DefaultSearchPath[2]->text(), QStringLiteral("C:\\Osx"));
    m_app.ctx().Settings().LoadFlag(AppSettings::AddScopeNames, true);
    EXPECT_TRUE(m_panel.CheckBoxes[AppSettings::AddScopeNames]->isChecked());

    // The editor command is stored as typed.
    m_panel.Edit_EditorCommand->clear();
    // Typed key by key, so each keystroke passes through the panel's edit handler, and the final
    // ini value is the command exactly as typed, placeholders included.
    QTest::keyClicks(m_panel.Edit_EditorCommand, QStringLiteral("kate -l {line} {file}"));
    EXPECT_EQ(options("EditorCommand"), QStringLiteral("kate -l {line} {file}"));
    m_app.ctx().Settings().SetEditorCommand(QStringLiteral("gedit"));
    EXPECT_EQ(m_panel.Edit_EditorCommand->text(), QStringLiteral("gedit"));
}

} // namespace
