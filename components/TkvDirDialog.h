#pragma once

#include "platform/WinePathMapper.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// One shell browse flag; the dialog takes exactly one.
enum TUlFlags {
    F_RETURNONLYFSDIRS,
    F_RETURNFSANCESTORS,
    F_DONTGOBELOWDOMAIN,
    F_STATUSTEXT,
    F_EDITBOX,
    F_VALIDATE,
    F_NEWDIALOGSTYLE,
    F_USENEWUI,
    F_BROWSEINCLUDEURLS,
    F_UAHINT,
    F_NONEWFOLDERBUTTON,
    F_NOTRANSLATETARGETS,
    F_BROWSEFORCOMPUTER,
    F_BROWSEFORPRINTER,
    F_BROWSEINCLUDEFILES,
    F_SHAREABLE
};

// The folder picker: shows the host's folders in Qt's folder dialog and gives
// the chosen folder back as a Windows path through the Wine prefix (a folder
// in drive_c comes back as "C:\..."), with a trailing "\", plus the folder's
// own name. Root (a Windows path) keeps the dialog inside one folder.
//
// Of the flags, F_BROWSEINCLUDEFILES shows files too and F_NONEWFOLDERBUTTON
// forbids making folders; the others have no counterpart in Qt's dialog.
class TkvDirDialog : public QObject
{
    Q_OBJECT

public:
    // Shows the folder browser; hostPath is the chosen host folder. True when confirmed.
    using TBrowser = std::function<bool(QWidget *owner, const QString &title, const QString &rootHost, TUlFlags flags,
                                        QString &hostPath)>;
    using TNotifyEvent = std::function<void(TkvDirDialog *Sender)>;

    // The shell browse flag of a member (the Windows BIF_ values).
    static unsigned FlagValue(TUlFlags flag);

    explicit TkvDirDialog(QObject *owner = nullptr, const WinePathMapper &paths = WinePathMapper());

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    const QString &Root() const { return FRoot; }
    void SetRoot(const QString &value) { FRoot = value; }
    const QString &DirPath() const { return FPath; }
    const QString &DirName() const { return Fname; }
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }
    QWidget *Handle() const { return FHandle; }
    void SetHandle(QWidget *owner) { FHandle = owner; }
    TUlFlags UlFlags() const { return FUlFlags; }
    void SetUlFlags(TUlFlags value) { FUlFlags = value; }
    void SetOnShow(TNotifyEvent handler) { FOnShow = std::move(handler); }
    void SetOnClose(TNotifyEvent handler) { FOnClose = std::move(handler); }
    // Replaces Qt's dialog (tests script the choice).
    void SetBrowser(TBrowser browser) { m_browser = std::move(browser); }

    // True when the user confirmed; DirPath and DirName are then filled when
    // the choice is an existing folder. OnShow and OnClose fire either way.
    bool Execute();
    // The name shown for a folder: its last element, or for a drive root the
    // drive's volume label (Wine keeps it in the drive's ".windows-label").
    QString ExtractDirName(const QString &Path) const;

private:
    static bool QtBrowser(QWidget *owner, const QString &title, const QString &rootHost, TUlFlags flags,
                          QString &hostPath);

    QString FAbout;
    QString FRoot;
    QString FPath;
    QString Fname;
    QString FCaption;
    QPointer<QWidget> FHandle;
    TUlFlags FUlFlags = F_NEWDIALOGSTYLE;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnClose;
    TBrowser m_browser;
    WinePathMapper m_paths;
};
