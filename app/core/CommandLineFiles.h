#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files the program was started with, as a desktop's file manager passes
// them when the user opens a project or a group file with Zemblar. Each goes
// where a drop of it would go: a group file to the group window, anything else
// to the main window's project panel.
class CommandLineFiles
{
public:
    enum Target { MainWindow, GroupWindow };
    struct File
    {
        QString Path; // absolute
        Target Window = MainWindow;
    };

    // arguments: those after the program's name, Qt's own options already
    // taken out. A relative name is taken from workingDir. Names that are no
    // existing file are left out and listed in *missing.
    static QList<File> FromArguments(const QStringList &arguments, const QString &workingDir, QStringList *missing);
    static QString MissingFileMessage(const QString &name);
};
