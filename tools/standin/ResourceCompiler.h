#pragma once

#include "tools/standin/ConsoleWriter.h"
#include "tools/standin/FolderIndex.h"
#include "tools/standin/HostPathResolver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class WinePathMapper;

// One run of the stand-in resource compiler: "-r [options] <file.rc>" reads the
// script (in the system ANSI code page, a BOM honoured) and writes <file>.res
// beside it, or to the file named by -fo<file>. Further options: -i<folders> (where
// files named in the script are looked for after the script's own folder),
// -c<code page> (of narrow strings in inline data), -l<language, hex>. Other
// options are accepted and ignored. Options start with '-' only, since host paths
// start with '/'. A file name with blanks that arrives as several arguments is
// joined again.
class ResourceCompiler
{
public:
    ResourceCompiler(const QStringList &arguments, const WinePathMapper &mapper, ConsoleWriter &out);

    // The process exit code: 0 when the .res file was written.
    int run();

private:
    std::optional<QByteArray> loadFile(const QString &name) const;
    int fail(const QString &message);

    const WinePathMapper &m_mapper;
    ConsoleWriter &m_out;
    FolderIndex m_index;
    HostPathResolver m_resolver;
    QString m_script;
    QString m_output;
    QStringList m_includeFolders;
    int m_codePage;
    quint16 m_language;
    QString m_scriptFolder;
};
