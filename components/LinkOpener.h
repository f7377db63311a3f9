#pragma once

#include "platform/WinePathMapper.h"

#include <QString>
#include <QStringList>

class QUrl;

// Opens what a link of a component points at, the way the desktop's "open" does:
// a web or mail address in its handler, a folder in the file manager, a document
// in its application, a program by running it (a Windows program through wine).
// Windows paths (C:\...) are mapped into the Wine prefix first.
//
// The two virtual calls are the seam: tests override them and nothing starts.
class LinkOpener
{
public:
    explicit LinkOpener(WinePathMapper mapper = WinePathMapper());
    virtual ~LinkOpener() = default;

    // The opener the components use unless they are given another.
    static LinkOpener &desktop();

    // False when the target is blank, names nothing that can be opened, or the
    // desktop refused.
    bool openTarget(const QString &target);
    // Runs a program with its own arguments (no shell) in a working folder;
    // program and folder may be Windows paths.
    bool runProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory);

    // The host path a link names: a Windows path mapped into the prefix, a file
    // URL's path, or a host path made absolute. Empty for anything else (a web
    // address, a Windows drive the prefix lacks, blank text).
    QString hostPathOf(const QString &target) const;

protected:
    virtual bool openUrl(const QUrl &url);
    virtual bool startDetached(const QStringList &argv, const QString &workingDirectory);

private:
    bool openHostPath(const QString &hostPath);

    WinePathMapper m_mapper;
};
