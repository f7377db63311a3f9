/*
 * Checks loading and saving of the configuration through AppContext. LoadSettings reads the config
 * file into ConfigIni and fills AppSettings, the reopen list and the default compiler options.
 * SaveSettings writes the Options, Reopens and DefaultDCCOptions sections back. Flag changes reach
 * ConfigIni at once but reach the file only on save. Bad values are reported and kept as written.
 * A file that could not be read is never overwritten. The fixture reads and writes the raw file
 * bytes so the CRLF layout can be compared exactly.
 */
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/ReopenList.h"
#include "app/core/SettingsStore.h"
#include "storage/TkvIniFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public testing::Test
{
protected:
    // Returns an empty array when the file is absent or cannot be opened, so a failed expectation
    // shows an empty file instead of stopping the test.
    QByteArray configBytes() const
    {
        QFile file(m_app.configFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeConfig(const QByteArray &text) const { TestPrefix::writeHostFile(m_app.configFile(), text); }
    AppSettings &settings() { return m_app.ctx().Settings(); }
    // Index into ConfigIni's section list; section() dereferences it unchecked, so it is called
    // only for sections the test expects to exist.
    int sectionIndex(const QString &name) { return m_app.ctx().ConfigIni().GetSectionIndex(name); }
    TkvIniSection &section(const QString &name) { return *m_app.ctx().ConfigIni().GetSection(sectionIndex(name)); }

    TestPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
};

TEST_F(SettingsStoreTest, FirstRunStartsUncheckedAndWritesTheThreeSections)
{
    m_app.ctx().LoadSettings();
    for (int f = 0; f < AppSettings::FlagCount; ++f)
        EXPECT_FALSE(settings().FlagChecked(static_cast<AppSettings::Flag>(f))) << f;
    EXPECT_TRUE(m_app.prompter().transcript().isEmpty());

    ASSERT_TRUE(m_app.ctx().SaveSettings());
    // Options with the three default search paths; Reopens and
    // DefaultDCCOptions are empty, so each is two empty lines.
    EXPECT_EQ(configBytes(), QByteArray("[Options]\r\nDefaultSearchPath32=\r\nDefaultSearchPath64=\r\n"
                                        "DefaultSearchPathOsx=\r\n\r\n\r\n\r\n\r\n\r\n"));
    // The two empty sections wrote no header, yet they still exist in memory, in the order
    // Options, Reopens, DefaultDCCOptions.
    EXPECT_EQ(sectionIndex(QStringLiteral("Reopens")), 1);
    EXPECT_EQ(sectionIndex(QStringLiteral("DefaultDCCOptions")), 2);
}

TEST_F(SettingsStoreTest, MissingKeysOfAnExistingSectionTakeTheirDefaults)
{
    // Only SaveBplPath, one search path and one colour are present; every other key must fall back
    // to its default.
    writeConfig("[Options]\r\nSaveBplPath=1\r\nDefaultSearchPath64=C:\\Lib64\r\nOC_DccParameter=255\r\n");
    m_app.ctx().LoadSettings();
    const std::vector<std::pair<AppSettings::Flag, bool>> expected{
        {AppSettings::SaveOutputPath, false},   {AppSettings::SaveBplPath, true},
        {AppSettings::SaveDCPPath, false},      {AppSettings::SaveDCUPath, false},
        {AppSettings::AddScopeNames, true},     {AppSettings::DeleteTemporaryFiles, false},
        {AppSettings::AddSearchPathAll, true}};
    for (const auto &[flag, checked] : expected)
        EXPECT_EQ(settings().FlagChecked(flag), checked) << AppSettings::FlagKey(flag).toStdString();
    EXPECT_EQ(settings().DefaultSearchPath(1), QStringLiteral("C:\\Lib64"));
    EXPECT_EQ(settings().DccParameterColour(), 255);
    // The options colour reads 255 as well, although the file holds no key for it.
    EXPECT_EQ(settings().DccOptionsColour(), 255);
}

TEST_F(SettingsStoreTest, ReopenLinesOfDeletedFilesArePruned)
{
    // Kept.NBR is written in the prefix, so both its Windows spelling and its host spelling refer
    // to an existing file.
    m_prefix.writeFile(QStringLiteral("C:\\Nbr\\Kept.NBR"), QByteArray(1332, '\0'));
    const QString hostKept = m_prefix.host(QStringLiteral("C:\\Nbr\\Kept.NBR"));
    // Four lines: a missing Windows path, the kept Windows path, the kept host path and a missing
    // host path. Both spellings of a missing file must be pruned.
    writeConfig("[Reopens]\r\nC:\\Nbr\\Gone.NBR=.NBR\r\nC:\\Nbr\\Kept.NBR=.NBR\r\n" + hostKept.toUtf8() +
                "=.NBR\r\n/nowhere/Gone.NBR=.NBR\r\n");
    m_app.ctx().LoadSettings();
    // The host spelling comes first although it is the later line in the file: lines are added in
    // file order and each add goes on top.
    EXPECT_EQ(m_app.ctx().Reopens().Items(), (QStringList{hostKept, QStringLiteral("C:\\Nbr\\Kept.NBR")}));
    ASSERT_TRUE(m_app.ctx().SaveSettings());
    const QByteArray saved = configBytes();
    // On save, the surviving lines return in their original file order.
    EXPECT_TRUE(saved.contains("[Reopens]\r\nC:\\Nbr\\Kept.NBR=.NBR\r\n" + hostKept.toUtf8() + "=.NBR\r\n\r\n"))
        << saved.toStdString();
    EXPECT_FALSE(saved.contains("Gone"));
}

TEST_F(SettingsStoreTest, DefaultCompilerOptionsMoveIntoTheFieldAndBackAtClose)
{
    // Each option line is stored as key=value with "DO" at the end. The ini split at the first '='
    // turns "-AWinTypes=Windows=DO" into key "-AWinTypes" with value "Windows=DO", and "-Dx==DO"
    // into key "-Dx" with value "=DO".
    writeConfig("[Options]\r\nAddScopeNames=0\r\n\r\n[DefaultDCCOptions]\r\n-$D-=DO\r\n"
                "-AWinTypes=Windows=DO\r\n-Dx==DO\r\n");
    m_app.ctx().LoadSettings();
    const QStringList lines{QStringLiteral("-$D-"), QStringLiteral("-AWinTypes=Windows"), QStringLiteral("-Dx=")};
    EXPECT_EQ(settings().DefaultDccOptions(), lines);
    // Loading moves the lines out of the ini section into the settings field, leaving the section
    // empty until save.
    EXPECT_EQ(section(QStringLiteral("DefaultDCCOptions")).GetCount(), 0);

    // Kept although the scope-names box is off.
    ASSERT_TRUE(m_app.ctx().SaveSettings());
    EXPECT_TRUE(configBytes().contains("[DefaultDCCOptions]\r\n-$D-=DO\r\n-AWinTypes=Windows=DO\r\n-Dx==DO\r\n"));

    // A second app on the same prefix and program folder reads the file this one saved, which
    // proves the round trip.
    TestApp next(m_prefix.path(), m_app.programDir());
    next.ctx().LoadSettings();
    EXPECT_EQ(next.ctx().Settings().DefaultDccOptions(), lines);
}

TEST_F(SettingsStoreTest, CheckBoxesWriteConfigIniAtOnceAndTheFileAtClose)
{
    writeConfig("[Options]\r\nSaveOutputPath=0\r\n");
    m_app.ctx().LoadSettings();
    const QByteArray before = configBytes();
    // SetFlag writes "1" into ConfigIni's Options section at once, but the bytes on disk stay as
    // they were until SaveSettings.
    settings().SetFlag(AppSettings::SaveOutputPath, true);
    settings().SetFlag(AppSettings::DeleteTemporaryFiles, true);
    EXPECT_EQ(section(QStringLiteral("Options")).GetIniValueString(QStringLiteral("SaveOutputPath")), QStringLiteral("1"));
    EXPECT_EQ(section(QStringLiteral("Options")).GetIniValueString(QStringLiteral("DeleteTemporaryFiles")),
              QStringLiteral("1"));
    EXPECT_EQ(configBytes(), before);

    // Only the output folder whose box is checked is saved.
    BuildOptions &build = m_app.ctx().Build();
    build.SetFieldText(BuildOptions::Output, QStringLiteral("C:\\Out"));
    build.SetFieldText(BuildOptions::Bplout, QStringLiteral("C:\\Bpl"));
    // SaveOutputPath is checked and SaveBplPath is not, so only OutputPath is written, even though
    // both fields hold text.
    ASSERT_TRUE(m_app.ctx().SaveSettings());
    const QByteArray saved = configBytes();
    EXPECT_TRUE(saved.contains("SaveOutputPath=1\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("OutputPath=C:\\Out\r\n"));
    EXPECT_FALSE(saved.contains("BplPath="));
}

TEST_F(SettingsStoreTest, ABadValueIsReportedAndKeptInTheFile)
{
    // "yes" and "blue" are not valid numbers, while AddScopeNames=0 is valid; so exactly two
    // warnings follow, in file order.
    writeConfig("[Options]\r\nSaveDCUPath=yes\r\nOC_DccParameter=blue\r\nAddScopeNames=0\r\n");
    m_app.ctx().LoadSettings();
    EXPECT_FALSE(settings().FlagChecked(AppSettings::SaveDCUPath));
    EXPECT_FALSE(settings().FlagChecked(AppSettings::AddScopeNames));
    // The colour with a bad value reads 0, and the flag with a bad value reads unchecked.
    EXPECT_EQ(settings().DccParameterColour(), 0);
    const QList<PromptRecord> &boxes = m_app.prompter().transcript();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].type, mtWarning);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("SaveDCUPath"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("OC_DccParameter")));
    EXPECT_EQ(m_app.sounds().played(), (QList<quint8>{2, 2}));

    ASSERT_TRUE(m_app.ctx().SaveSettings());
    // The text that could not be parsed is written back as it was, not replaced by the value used
    // in memory.
    EXPECT_TRUE(configBytes().contains("SaveDCUPath=yes\r\nOC_DccParameter=blue\r\n"));
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverOverwritten)
{
    // Reading /proc/self/mem from its start fails, even for root.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), m_app.configFile()));
    m_app.ctx().LoadSettings();
    ASSERT_EQ(m_app.prompter().transcript().size(), 1);
    EXPECT_TRUE(m_app.prompter().transcript()[0].text.contains(QStringLiteral("could not be read")));
    m_app.prompter().clearTranscript();

    // Saving is refused with an error prompt: the link is left in place, and ConfigIni's AutoSave
    // is off, so nothing writes the file later.
    EXPECT_FALSE(m_app.ctx().SaveSettings());
    ASSERT_EQ(m_app.prompter().transcript().size(), 1);
    EXPECT_EQ(m_app.prompter().transcript()[0].type, mtError);
    EXPECT_TRUE(QFileInfo(m_app.configFile()).isSymLink());
    EXPECT_FALSE(m_app.ctx().ConfigIni().AutoSave());
}

TEST(SettingsStoreLines, DccOptionLineRebuildsLinesHoldingEquals)
{
    // A value that is exactly "DO" gives back the bare key; a value ending in "=DO" puts the text
    // before it back after an '=', as in "-Aa=b".
    EXPECT_EQ(SettingsStore::DccOptionLine(QStringLiteral("-B"), QStringLiteral("DO")), QStringLiteral("-B"));
    EXPECT_EQ(SettingsStore::DccOptionLine(QStringLiteral("-Aa"), QStringLiteral("b=DO")), QStringLiteral("-Aa=b"));
    // A value someone else wrote is not a line of ours.
    EXPECT_EQ(SettingsStore::DccOptionLine(QStringLiteral("-B"), QStringLiteral("yes")), QStringLiteral("-B"));
}

} // namespace
