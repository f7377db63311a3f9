#pragma once

#include <QList>
#include <QSet>
#include <QString>

// Reads what a compile needs out of a Delphi source file (program, library,
// package or unit): the kind and name of the file, the units and packages named in
// its uses, contains and requires clauses (with their "in 'file'" parts), the
// package description, the application type, and the test directives of ours
// written as {zemblar:...} comments. Comments, strings and conditional compilation
// ({$IFDEF} and friends) are honoured; text after the closing "end." is ignored,
// as the compiler ignores it.
class DelphiSourceScanner
{
public:
    enum class FileKind { Unknown, Program, Library, Package, Unit };
    enum class Clause { Uses, Contains, Requires };

    struct UnitReference
    {
        Clause clause;
        QString name;
        QString inFile; // the file of an "in 'file'" part, as written
        bool hasInFile = false;
        int line = 0;
        qsizetype offset = 0;
    };

    struct TestDirective
    {
        enum class Kind { Hint, Warning, Error, Fatal, Lines, Mixed, Delay, Stderr, Crash };
        Kind kind;
        QString code; // message number of a message directive, e.g. "W1000"
        QString text;
        qint64 count = 0; // lines to print, or milliseconds to wait
        int line = 0;
        qsizetype offset = 0;
    };

    // Something the compiler would report as an error in the source.
    struct Problem
    {
        QString code;
        QString text;
        int line = 0;
        qsizetype offset = 0;
    };

    struct Result
    {
        FileKind kind = FileKind::Unknown;
        QString name;
        QList<UnitReference> references;
        QList<TestDirective> directives;
        QList<Problem> problems;
        QString description;
        bool hasDescription = false;
        bool console = false;
        int lineCount = 0;
        int endLine = 0; // the line of the closing "end.", else the last line
    };

    // `defines`: the conditional symbols defined before the file starts (any case).
    DelphiSourceScanner(const QSet<QString> &defines, double compilerVersion);

    Result scan(const QString &source) const;

    // The default message number of each message kind.
    static QString defaultCode(TestDirective::Kind kind);

private:
    QSet<QString> m_defines;
    double m_compilerVersion;
};
