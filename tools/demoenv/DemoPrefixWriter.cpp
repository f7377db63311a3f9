/*
 * Writes a demo prefix folder in steps that write() runs in order, stopping at the first failure
 * with its reason left in *error. checkFolder refuses a non-empty folder that has no marker file.
 * writeLayout creates dosdevices, drive_c, the marker and the c: and z: drive links. Then, through
 * a WinePathMapper built on the folder, writeInstallations creates the folders and Bin contents,
 * writeRegistry rewrites the demo's values in user.reg, and writeSamples writes the sample
 * sources. Running it again on its own output is allowed and writes everything over.
 */
#include "DemoPrefixWriter.h"

#include "DemoInstallations.h"
#include "DemoSampleProjects.h"

#include "platform/AtomicFileWriter.h"
#include "platform/WinePathMapper.h"
#include "platform/WineRegistryBackend.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool fail(QString *error, const QString &reason)
{
    // error may be null. Returning false lets each step end with return fail(...).
    if (error)
        *error = reason;
    return false;
}

// Delphi sources and notes on drive C: are Windows text files.
QByteArray windowsText(const QString &text)
{
    QString crlf = text;
    // Expects bare \n line ends and turns each one into \r\n before UTF-8 encoding.
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return crlf.toUtf8();
}

const char *const kBinReadme =
    "This is the Bin folder of a demo IDE made by zemblar-demoenv.\n"
    "\n"
    "Zemblar starts the command-line compilers from here: DCC32.EXE, DCC64.EXE and\n"
    "DCCOSX.EXE, and the resource compiler brcc32.exe. The demo's stand-in tools are\n"
    "placed in this folder under those names.\n";

} // namespace

// A relative folder is resolved against the current directory and cleaned: demo/../pfx run from
// /work becomes /work/pfx.
DemoPrefixWriter::DemoPrefixWriter(const QString &folder, const QString &toolsFolder)
    : m_folder(QDir::cleanPath(QDir::current().absoluteFilePath(folder))), m_toolsFolder(toolsFolder)
{
}

DemoPrefixWriter::~DemoPrefixWriter() = default;

QString DemoPrefixWriter::markerFileName()
{
    return QStringLiteral(".zemblar-demo-prefix");
}

bool DemoPrefixWriter::write(QString *error)
{
    // The path mapper is built only after writeLayout has made drive_c and the drive links, and
    // the registry is written before the samples.
    if (!checkFolder(error) || !writeLayout(error))
        return false;
    const WinePathMapper paths(m_folder);
    return writeInstallations(paths, error) && writeRegistry(error) && writeSamples(paths, error);
}

bool DemoPrefixWriter::checkFolder(QString *error) const
{
    const QFileInfo info(m_folder);
    // A missing folder passes here, and writeLayout's mkpath then creates it.
    if (!info.exists())
        return true;
    if (!info.isDir())
        return fail(error, QStringLiteral("%1 is not a folder.").arg(m_folder));
    // The marker shows the folder is an earlier run's output, so its contents may be written over.
    if (QFileInfo::exists(m_folder + QLatin1Char('/') + markerFileName()))
        return true;
    // Hidden and system entries count too, so a folder holding only dotfiles is still refused.
    if (!QDir(m_folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return fail(error, QStringLiteral("%1 is neither empty nor a demo prefix; refusing to write into it.").arg(m_folder));
    return true;
}

bool DemoPrefixWriter::writeLayout(QString *error) const
{
    QDir dir;
    if (!dir.mkpath(m_folder + QStringLiteral("/dosdevices")) || !dir.mkpath(m_folder + QStringLiteral("/drive_c")))
        return fail(error, QStringLiteral("Cannot create the folders of %1.").arg(m_folder));
    QString why;
    const QByteArray marker("Demo prefix written by zemblar-demoenv; running it again refreshes it.\n");
    if (!AtomicFileWriter::write(m_folder + QLatin1Char('/') + markerFileName(), marker, &why))
        return fail(error, why);
    // c: points at drive_c, relative to dosdevices, and z: points at the host's root.
    return linkDrive(QStringLiteral("c:"), QStringLiteral("../drive_c"), error)
        && linkDrive(QStringLiteral("z:"), QStringLiteral("/"), error);
}

bool DemoPrefixWriter::linkDrive(const QString &name, const QString &target, QString *error) const
{
    const QString link = m_folder + QStringLiteral("/dosdevices/") + name;
    const QFileInfo info(link);
    // isSymLink catches a dangling link, for which exists() is false. QFile::link does not replace
    // an existing entry, so the old one is removed first.
    if ((info.exists() || info.isSymLink()) && !QFile::remove(link))
        return fail(error, QStringLiteral("Cannot replace %1.").arg(link));
    if (!QFile::link(target, link))
        return fail(error, QStringLiteral("Cannot create the drive link %1.").arg(link));
    return true;
}

bool DemoPrefixWriter::writeInstallations(const WinePathMapper &paths, QString *error) const
{
    for (const DemoInstallations::Installation &ide : DemoInstallations::all()) {
        for (const QString &folder : ide.folders) {
            const QString host = paths.toHost(folder);
            // An empty host path from the mapper counts as failure, the same as a failed mkpath.
            if (host.isEmpty() || !QDir().mkpath(host))
                return fail(error, QStringLiteral("Cannot create %1.").arg(folder));
        }
        const QString bin = ide.rootDir + QStringLiteral("Bin");
        if (ide.hasBin) {
            // The README goes first; installStandins then copies the tools into the same Bin
            // folder.
            if (!writeTextFile(paths, bin + QStringLiteral("\\README.txt"), QString::fromLatin1(kBinReadme), error)
                || !installStandins(paths, bin, ide.version, error))
                return false;
        } else {
            // A refresh must leave this version broken, as the demo shows it.
            const QString host = paths.toHost(bin);
            // Only an existing folder is removed, so a first run, which has no Bin folder, passes.
            if (QFileInfo(host).isDir() && !QDir(host).removeRecursively())
                return fail(error, QStringLiteral("Cannot remove %1.").arg(bin));
        }
    }
    return true;
}

// The stand-in tools play this version's compilers; standin.ini tells them
// which compiler version to claim.
bool DemoPrefixWriter::installStandins(const WinePathMapper &paths, const QString &bin, TDelphiVersion version,
                                       QString *error) const
{
    const std::pair<const char *, const char *> copies[] = {
        {"zemblar-dcc", "DCC32.EXE"}, {"zemblar-dcc", "DCC64.EXE"}, {"zemblar-dcc", "DCCOSX.EXE"}, {"zemblar-brcc32", "brcc32.exe"}};
    const QString hostBin = paths.toHost(bin);
    for (const auto &[source, target] : copies) {
        const QString from = m_toolsFolder + QLatin1Char('/') + QLatin1String(source);
        const QString to = hostBin + QLatin1Char('/') + QLatin1String(target);
        // Each source must exist and be executable; a missing tool fails the whole write with a
        // hint to build it.
        if (!QFileInfo(from).isExecutable())
            return fail(error, QStringLiteral("The stand-in tool %1 is missing; build it first.").arg(from));
        // QFile::copy does not overwrite, so an earlier copy is removed first; if that remove
        // fails, the copy below fails too.
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return fail(error, QStringLiteral("Cannot copy %1 to %2.").arg(from, to));
    }
    // Delphi7 gets 15.0 and every other version that reaches here gets 23.0, so the file reads
    // version=15.0 or version=23.0 plus a line end.
    const QString compilerVersion = version == Delphi7 ? QStringLiteral("15.0") : QStringLiteral("23.0");
    return writeTextFile(paths, bin + QStringLiteral("\\standin.ini"), QStringLiteral("version=") + compilerVersion + QLatin1Char('\n'), error);
}

bool DemoPrefixWriter::writeRegistry(QString *error) const
{
    // Values go to the user.reg file inside the prefix folder.
    const TkvRegistryRoot root(std::make_shared<WineRegistryBackend>(m_folder + QStringLiteral("/user.reg")));

    // Values the user added to the demo (packages, experts, reopen entries) go, so
    // that the demo starts over each time.
    for (const QString &key : DemoInstallations::keys()) {
        if (const RegistryResult cleared = root.OpenKey(key)->ClearValue(); !cleared)
            return fail(error, QStringLiteral("Cannot clear %1: %2").arg(key, cleared.error()));
    }
    // Every key is cleared before any value is written, so clearing one installation's key cannot
    // remove values just written for another.
    for (const DemoInstallations::Installation &ide : DemoInstallations::all()) {
        for (const DemoInstallations::Value &value : ide.values) {
            if (const RegistryResult written = root.OpenKey(value.key)->SetStrValue(value.name, value.data); !written)
                return fail(error, QStringLiteral("Cannot write %1\\%2: %3").arg(value.key, value.name, written.error()));
        }
    }
    return true;
}

bool DemoPrefixWriter::writeSamples(const WinePathMapper &paths, QString *error) const
{
    for (const DemoSampleProjects::File &file : DemoSampleProjects::files()) {
        // The first file that fails ends the loop, and its message stays in *error.
        if (!writeTextFile(paths, file.windowsPath, file.text, error))
            return false;
    }
    return true;
}

bool DemoPrefixWriter::writeTextFile(const WinePathMapper &paths, const QString &windowsPath, const QString &text,
                                     QString *error) const
{
    const QString host = paths.toHost(windowsPath);
    if (host.isEmpty() || !QDir().mkpath(QFileInfo(host).absolutePath()))
        return fail(error, QStringLiteral("Cannot create the folder of %1.").arg(windowsPath));
    QString why;
    // The text is stored with \r\n line ends through windowsText, and the writer's reason is
    // passed on with the path.
    if (!AtomicFileWriter::write(host, windowsText(text), &why))
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(windowsPath, why));
    return true;
}
