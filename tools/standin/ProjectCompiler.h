#pragma once

#include "tools/standin/CompilerIdentity.h"
#include "tools/standin/CompilerOptions.h"
#include "tools/standin/ConsoleWriter.h"
#include "tools/standin/DelphiSourceScanner.h"
#include "tools/standin/FolderIndex.h"
#include "tools/standin/HostPathResolver.h"
#include "tools/standin/UnitLocator.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class WinePathMapper;

// One run of the stand-in compiler: reads the project and every unit it reaches
// through its source, reports progress and messages the way the real compiler
// does, carries out the test directives, and writes the outputs.
class ProjectCompiler
{
public:
    ProjectCompiler(const CompilerIdentity &identity, const CompilerOptions &options, const WinePathMapper &mapper,
                    ConsoleWriter &out, ConsoleWriter &err);

    // The process exit code: 0 when the project compiled, 1 otherwise.
    int run();

private:
    enum class Outcome { Ok, Errors, Fatal };

    struct Source
    {
        QString path;        // host path
        QString fileName;    // as the compiler shows it
        DelphiSourceScanner::Result scan;
    };

    bool openProject(Source &project);
    bool readSource(const QString &path, Source &source);
    Outcome compile(const Source &source, bool isProject);
    Outcome useUnit(const Source &from, const DelphiSourceScanner::UnitReference &reference);
    bool requirePackage(const Source &from, const DelphiSourceScanner::UnitReference &reference);
    Outcome runDirective(const Source &from, const DelphiSourceScanner::TestDirective &directive, int &errors);
    void flood(const Source &from, int line, qint64 count, bool mixed);
    bool writeUnitOutput(const Source &unit);
    bool writeProjectOutputs(const Source &project);
    bool writeOutput(const QString &option, const QString &fallbackFolder, const QString &fileName, const QByteArray &data);
    QString outputFolder(const QString &option, const QString &fallback) const;

    void progress(const Source &source, int line);
    void report(const Source &source, int line, const QString &kind, const QString &code, const QString &text);
    void fatal(const QString &location, const QString &code, const QString &text);
    static QString location(const Source &source, int line);

    const CompilerIdentity &m_identity;
    const CompilerOptions &m_options;
    const WinePathMapper &m_mapper;
    ConsoleWriter &m_out;
    ConsoleWriter &m_err;
    FolderIndex m_index;
    HostPathResolver m_resolver;
    std::unique_ptr<UnitLocator> m_locator;
    DelphiSourceScanner m_scanner;
    QElapsedTimer m_timer;

    QString m_projectFolder;
    QHash<QString, QString> m_projectUnitFiles; // lower-case unit name -> host path from "in" clauses
    QSet<QString> m_seenUnits;                  // lower-case names already compiled or found
    QStringList m_compiledUnits;                // names of the units compiled from source
    qint64 m_lines = 0;
    qint64 m_codeBytes = 0;
    qint64 m_dataBytes = 0;
};
