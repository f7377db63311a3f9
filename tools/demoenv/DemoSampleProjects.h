#pragma once

#include <QList>
#include <QString>

// The sample projects of the demo prefix: a console program with two units, a
// package with a description, and a program that does not compile.
class DemoSampleProjects
{
public:
    struct File
    {
        QString windowsPath; // where it goes, on drive C:
        QString text;        // Delphi source, lines ending in LF here
    };

    static QList<File> files();
};
