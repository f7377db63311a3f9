/*
 * Builds in code the three demo installations that DemoPrefixWriter puts on disk. Each builder
 * fills an Installation with its root folder, the Windows folders to create, and registry values
 * under the root key that DelphiVersionTable gives for its version. all() returns them in the
 * order delphi7, delphi2009, delphiXE2, and keys() walks that list to collect every key the values
 * use.
 */
#include "DemoInstallations.h"

namespace {

using Installation = DemoInstallations::Installation;
using Value = DemoInstallations::Value;

QString q(const char *text)
{
    // Every literal passed here is plain ASCII, so reading it as Latin-1 keeps it as written.
    return QString::fromLatin1(text);
}

// "File_0" ... entries of a reopen list: the file's name, its path in
// apostrophes as the second field, then numbers the IDE keeps there.
void addReopenList(Installation &ide, const QString &key, const QStringList &paths)
{
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        // The name is the text after the last backslash; with no backslash, lastIndexOf gives -1
        // and the whole path is used. C:\Projects\DemoApp\DemoApp.dpr becomes
        // DemoApp.dpr,'C:\Projects\DemoApp\DemoApp.dpr',0,0,1,1,1,0,0.
        const QString entry = QStringLiteral("%1,'%2',0,0,1,1,1,0,0").arg(path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1), path);
        // Numbering restarts at File_0 on each call, so the project list and the file list each
        // count from 0 under their own key.
        ide.values.append(Value{key, QStringLiteral("File_%1").arg(i), entry});
    }
}

Installation delphi7()
{
    Installation ide;
    ide.version = Delphi7;
    ide.rootDir = q("C:\\Program Files\\Borland\\Delphi7\\");
    // Every key below is built on this root, taken from the version's row in DelphiVersionTable.
    const QString root = DelphiVersionTable::Row(Delphi7).RootKey;
    const QString r = ide.rootDir;
    ide.folders = {r + q("Bin"), r + q("lib"), r + q("Imports"), r + q("Projects\\Bpl")};

    ide.values = {
        {root, q("RootDir"), r},
        {root + q("\\Library"), q("Package DPL Output"), q("$(DELPHI)\\Projects\\Bpl")},
        {root + q("\\Library"), q("Package DCP Output"), q("$(DELPHI)\\Projects\\Bpl")},
        {root + q("\\Library"), q("Search Path"), q("$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports;$(DELPHI)\\Projects\\Bpl")},
        {root + q("\\Known Packages"), q("$(DELPHI)\\Bin\\dclstd70.bpl"), q("Borland Standard Components")},
        {root + q("\\Known Packages"), q("$(DELPHI)\\Bin\\dcldb70.bpl"), q("Borland Database Components")},
        {root + q("\\Known Packages"), q("$(DELPHI)\\Bin\\dclnet70.bpl"), q("Borland Internet Components")},
        {root + q("\\Experts"), q("Demo Expert"), r + q("Bin\\DemoExpert70.dll")},
    };
    addReopenList(ide, root + q("\\Closed Projects"),
                  {q("C:\\Projects\\DemoApp\\DemoApp.dpr"), q("C:\\Projects\\DemoTools\\DemoTools.dpk"),
                   q("C:\\Projects\\Retired\\OldTool.dpr")});
    addReopenList(ide, root + q("\\Closed Files"),
                  {q("C:\\Projects\\DemoApp\\Greeting.pas"), q("C:\\Projects\\DemoApp\\Tally.pas"),
                   q("C:\\Projects\\Retired\\OldUnit.pas")});
    return ide;
}

Installation delphiXE2()
{
    Installation ide;
    ide.version = DelphiXE2;
    ide.rootDir = q("C:\\Program Files\\Embarcadero\\RAD Studio\\9.0\\");
    const QString root = DelphiVersionTable::Row(DelphiXE2).RootKey;
    const QString r = ide.rootDir;
    // bdsCommonDir() has no trailing backslash, so one is added before the Bpl and Dcp subfolders.
    const QString common = DemoInstallations::bdsCommonDir() + QLatin1Char('\\');
    ide.folders = {r + q("Bin"), r + q("Imports"), r + q("include")};
    for (const char *platform : {"win32", "win64", "osx32"}) {
        // Two folders per platform, a debug one and a release one, make six lib folders in all.
        ide.folders << r + q("lib\\") + q(platform) + q("\\debug") << r + q("lib\\") + q(platform) + q("\\release");
    }
    ide.folders << common + q("Bpl") << common + q("Dcp") << common + q("Bpl\\Win64") << common + q("Dcp\\Win64")
                << common + q("Bpl\\OSX32") << common + q("Dcp\\OSX32");

    ide.values = {{root, q("RootDir"), r}};
    // Win32 has no suffix, so its outputs go directly into Bpl and Dcp. Win64 writes to
    // $(BDSCOMMONDIR)\Bpl\Win64, one of the common folders listed above.
    const struct
    {
        const char *key;
        const char *outputSuffix;
    } platforms[] = {{"\\Library\\Win32", ""}, {"\\Library\\Win64", "\\Win64"}, {"\\Library\\OSX32", "\\OSX32"}};
    for (const auto &platform : platforms) {
        const QString key = root + q(platform.key);
        ide.values.append({key, q("Package DPL Output"), q("$(BDSCOMMONDIR)\\Bpl") + q(platform.outputSuffix)});
        ide.values.append({key, q("Package DCP Output"), q("$(BDSCOMMONDIR)\\Dcp") + q(platform.outputSuffix)});
        // All three platform keys get the same search path text.
        ide.values.append({key, q("Search Path"),
                           q("$(BDSLIB)\\$(Platform)\\release;$(BDSUSERDIR)\\Imports;$(BDS)\\Imports;"
                             "$(BDSCOMMONDIR)\\Dcp;$(BDS)\\include")});
    }
    ide.values.append({root + q("\\Known Packages"), q("$(BDS)\\bin\\dclstd160.bpl"), q("Embarcadero Standard Components")});
    ide.values.append({root + q("\\Known Packages"), q("$(BDS)\\bin\\dcldb160.bpl"), q("Embarcadero Database Components")});
    ide.values.append({root + q("\\Known Packages"), q("$(BDS)\\bin\\dclnet160.bpl"), q("Embarcadero Internet Components")});
    ide.values.append({root + q("\\Experts"), q("Demo Expert"), r + q("Bin\\DemoExpert160.dll")});
    ide.values.append({root + q("\\Experts"), q("Demo Wizard"), r + q("Bin\\DemoWizard160.dll")});
    addReopenList(ide, root + q("\\Closed Projects"),
                  {q("C:\\Projects\\DemoTools\\DemoTools.dpk"), q("C:\\Projects\\DemoApp\\DemoApp.dpr"),
                   q("C:\\Projects\\BrokenApp\\BrokenApp.dpr"), q("C:\\Projects\\Retired\\Legacy.dpr")});
    addReopenList(ide, root + q("\\Closed Files"),
                  {q("C:\\Projects\\DemoTools\\DemoStrings.pas"), q("C:\\Projects\\DemoTools\\DemoMath.pas"),
                   q("C:\\Projects\\Retired\\Legacy.pas")});
    return ide;
}

// Registered, but its Bin folder is gone: the program reports it and leaves it out.
Installation delphi2009()
{
    Installation ide;
    ide.version = Delphi2009;
    ide.rootDir = q("C:\\Program Files\\CodeGear\\RAD Studio\\6.0\\");
    // With hasBin false, the writer removes any Bin folder instead of filling it, and only lib is
    // created.
    ide.hasBin = false;
    const QString root = DelphiVersionTable::Row(Delphi2009).RootKey;
    ide.folders = {ide.rootDir + q("lib")};
    ide.values = {
        {root, q("RootDir"), ide.rootDir},
        {root + q("\\Library"), q("Package DPL Output"), q("$(BDSCOMMONDIR)\\Bpl")},
        {root + q("\\Library"), q("Package DCP Output"), q("$(BDSCOMMONDIR)\\Dcp")},
    };
    return ide;
}

} // namespace

QString DemoInstallations::bdsCommonDir()
{
    return q("C:\\Users\\Public\\Documents\\RAD Studio\\9.0");
}

QList<DemoInstallations::Installation> DemoInstallations::all()
{
    // keys() keeps the first spelling of each key in this order.
    return {delphi7(), delphi2009(), delphiXE2()};
}

QStringList DemoInstallations::keys()
{
    QStringList result;
    for (const Installation &ide : all()) {
        for (const Value &value : ide.values) {
            // Keys are compared without regard to case, as Windows registry keys are, and the
            // first spelling found is the one kept.
            if (!result.contains(value.key, Qt::CaseInsensitive))
                result.append(value.key);
        }
    }
    return result;
}
