/*
 * Lets the user pick a folder and returns it as a Windows path plus its display name. Execute
 * first clears the previous result and fires OnShow. It then maps Root to a host path through the
 * WinePathMapper and runs the browser function, which is QtBrowser unless SetBrowser replaced it.
 * If the choice is an existing folder, Execute maps it back to a Windows path and derives the name
 * with ExtractDirName. OnClose fires last, whether or not the user confirmed.
 */
#include "components/TkvDirDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

constexpr unsigned kFlagValues[] = {0x0001, 0x0008, 0x0002, 0x0004, 0x0010, 0x0020, 0x0040, 0x0050,
                                    0x0080, 0x0100, 0x0200, 0x0400, 0x1000, 0x2000, 0x4000, 0x8000};

// The base gets a "/" appended before the prefix test, so with root "/a/b", "/a/b/c" is inside but
// "/a/bc" is not; a root that already ends in "/" is not doubled.
bool isInside(const QString &path, const QString &root)
{
    const QString clean = QDir::cleanPath(path);
    const QString base = QDir::cleanPath(root);
    return clean == base || clean.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

} // namespace

unsigned TkvDirDialog::FlagValue(TUlFlags flag)
{
    // The enum's position is the index, so this table's order must follow the declaration order of
    // TUlFlags.
    return kFlagValues[flag];
}

TkvDirDialog::TkvDirDialog(QObject *owner, const WinePathMapper &paths)
    : QObject(owner), FAbout(QStringLiteral(u"关于.")), m_browser(&TkvDirDialog::QtBrowser), m_paths(paths)
{
}

bool TkvDirDialog::Execute()
{
    // Cleared first, so a cancelled run, or a confirmed run without a usable folder, leaves
    // DirPath and DirName empty instead of stale.
    FPath.clear();
    Fname.clear();
    if (FOnShow)
        FOnShow(this);
    // FHandle is a QPointer and becomes null once its widget is destroyed, so the active window
    // stands in then.
    if (!FHandle)
        FHandle = QApplication::activeWindow();
    const QString rootHost = FRoot.isEmpty() ? QString() : m_paths.toHost(FRoot);
    QString chosen;
    const bool confirmed = m_browser(FHandle, FCaption, rootHost, FUlFlags, chosen);
    // A confirmed but empty choice (QtBrowser clears one outside the root) still returns true,
    // with DirPath left empty.
    if (confirmed && !chosen.isEmpty() && QFileInfo(chosen).isDir()) {
        FPath = m_paths.toWindows(QFileInfo(chosen).absoluteFilePath());
        if (!FPath.endsWith(QLatin1Char('\\')))
            FPath += QLatin1Char('\\');
        Fname = ExtractDirName(FPath);
    }
    if (FOnClose)
        FOnClose(this);
    return confirmed;
}

QString TkvDirDialog::ExtractDirName(const QString &Path) const
{
    QString t = Path;
    if (!t.endsWith(QLatin1Char('\\')))
        t += QLatin1Char('\\');
    // Only a three-character "X:\" is looked up through driveTarget. Any other form ending in
    // ":\", or a missing label file, gives an empty name; otherwise the name is the label file's
    // first line, trimmed.
    if (t.endsWith(QStringLiteral(":\\"))) {
        const QString root = t.size() == 3 ? m_paths.driveTarget(t.at(0)) : QString();
        QFile label(root + QStringLiteral("/.windows-label"));
        if (root.isEmpty() || !label.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(label.readLine()).trimmed();
    }
    // "C:\a\b\" becomes "C:\a\b" and then "b"; with no backslash left, lastIndexOf gives -1 and
    // the whole string is returned.
    t.chop(1);
    return t.mid(t.lastIndexOf(QLatin1Char('\\')) + 1);
}

// Qt's folder dialog; with a root, leaving it brings the dialog back to it.
bool TkvDirDialog::QtBrowser(QWidget *owner, const QString &title, const QString &rootHost, TUlFlags flags,
                             QString &hostPath)
{
    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    // The dialog takes exactly one flag, so exact comparison is enough; every other flag leaves
    // both options at their defaults.
    dialog.setOption(QFileDialog::ShowDirsOnly, flags != F_BROWSEINCLUDEFILES);
    dialog.setOption(QFileDialog::ReadOnly, flags == F_NONEWFOLDERBUTTON);
    dialog.setDirectory(rootHost.isEmpty() ? QDir::homePath() : rootHost);
    if (!rootHost.isEmpty()) {
        dialog.setSidebarUrls({QUrl::fromLocalFile(rootHost)});
        // Capturing the dialog by reference holds because it lives on this stack frame until exec
        // returns.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, rootHost](const QString &folder) {
            if (!isInside(folder, rootHost))
                dialog.setDirectory(rootHost);
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    hostPath = dialog.selectedFiles().first();
    // A typed path can still leave the root; it counts as confirmed but gives nothing back.
    if (!rootHost.isEmpty() && !isInside(hostPath, rootHost))
        hostPath.clear(); // confirmed, but not a folder it may give
    return true;
}
