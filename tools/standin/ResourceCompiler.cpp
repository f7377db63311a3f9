/*
 * Drives one compile of a resource script. The constructor turns the arguments into settings. run
 * resolves the script, decodes it with TextFileCodec and hands it to RcScriptParser, with loadFile
 * as the callback for files the script names. It then writes the entries through AtomicFileWriter.
 * Each failure prints one line and returns exit code 1. m_scriptFolder must be set before parsing
 * starts, since loadFile searches it first.
 */
#include "ResourceCompiler.h"

#include "platform/AtomicFileWriter.h"
#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "platform/TextFileCodec.h"
#include "platform/WinePathMapper.h"
#include "tools/standin/RcScriptParser.h"
#include "tools/standin/ResFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Files a script names are resources, not archives; this bounds what one may pull in.
constexpr qint64 kMaxResourceFileSize = qint64(256) << 20;

} // namespace

ResourceCompiler::ResourceCompiler(const QStringList &arguments, const WinePathMapper &mapper, ConsoleWriter &out)
    : m_mapper(mapper),
      m_out(out),
      m_resolver(mapper, m_index),
      m_codePage(CodePageSettings::legacyAnsiCodePage()),
      m_language(ResourceEntry::UsEnglish)
{
    QStringList files;
    // Taken by value because the quotes are stripped from the copy.
    for (QString argument : arguments) {
        // Every double quote is removed, not only the surrounding ones.
        argument.remove(QLatin1Char('"'));
        if (!argument.startsWith(QLatin1Char('-'))) {
            files.append(argument);
            continue;
        }
        const QString option = argument.mid(1);
        if (option.startsWith(QLatin1String("fo"), Qt::CaseInsensitive)) {
            m_output = option.mid(2);
        } else if (option.startsWith(QLatin1Char('i'), Qt::CaseInsensitive)) {
            // "-iinc;;lib" adds "inc" and "lib"; empty parts are dropped, and repeated -i options
            // add up.
            m_includeFolders += option.mid(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        } else if (option.startsWith(QLatin1Char('c'), Qt::CaseInsensitive)) {
            bool ok = false;
            const int page = option.mid(1).toInt(&ok);
            // A code page that does not parse or is not supported is ignored silently, so the ANSI
            // default stays.
            if (ok && CodePage::isSupported(page))
                m_codePage = page;
        } else if (option.startsWith(QLatin1Char('l'), Qt::CaseInsensitive)) {
            QString value = option.mid(1);
            if (value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                value = value.mid(2);
            bool ok = false;
            // "-l409" and "-l0x409" both give 0x0409; a value above 0xFFFF or one that is not hex
            // leaves the default.
            const uint language = value.toUInt(&ok, 16);
            if (ok && language <= 0xFFFF)
                m_language = quint16(language);
        }
    }
    // Every non-option argument goes into one name, so "my" and "app.rc" become "my app.rc".
    m_script = files.join(QLatin1Char(' '));
}

int ResourceCompiler::fail(const QString &message)
{
    m_out.writeLine(message);
    return 1;
}

std::optional<QByteArray> ResourceCompiler::loadFile(const QString &name) const
{
    // The include folders are resolved against the current folder again on each call.
    QStringList folders{m_scriptFolder};
    for (const QString &folder : m_includeFolders)
        folders.append(m_resolver.resolve(folder, QDir::currentPath()));
    // An absolute name resolves the same from every folder; a relative one is tried in each.
    for (const QString &folder : folders) {
        const QString path = m_resolver.resolve(name, folder);
        const QFileInfo info(path);
        // A missing file, a path that does not resolve, or a file over the size limit is skipped
        // without a message, and the next folder is tried.
        if (path.isEmpty() || !info.isFile() || info.size() > kMaxResourceFileSize)
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    // The parser turns nullopt into a problem on the line that named the file.
    return std::nullopt;
}

int ResourceCompiler::run()
{
    m_out.writeLine(QStringLiteral("Borland Resource Compiler  Version 5.40"));
    if (m_script.isEmpty())
        return fail(QStringLiteral("Syntax: brcc32 [options ...] filename"));

    const QString scriptPath = m_resolver.resolve(m_script, QDir::currentPath());
    QFile file(scriptPath);
    if (scriptPath.isEmpty() || !QFileInfo(scriptPath).isFile() || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Error %1: cannot open file").arg(m_script));
    m_scriptFolder = QFileInfo(scriptPath).absolutePath();

    RcScriptParser parser([this](const QString &name) { return loadFile(name); }, m_codePage, m_language);
    if (!parser.parse(TextFileCodec::decode(file.readAll()))) {
        // For example "Error app.rc 12: message", using the script's file name and not its full
        // path.
        return fail(QStringLiteral("Error %1 %2: %3")
                        .arg(QFileInfo(scriptPath).fileName())
                        .arg(parser.problem()->line)
                        .arg(parser.problem()->message));
    }

    // Without -fo the output goes beside the script: "/p/my.app.rc" becomes "/p/my.app.res", since
    // completeBaseName drops only the last suffix.
    const QString output = m_output.isEmpty()
                               ? QDir(m_scriptFolder).filePath(QFileInfo(scriptPath).completeBaseName() + QStringLiteral(".res"))
                               : m_resolver.resolve(m_output, QDir::currentPath());
    QString error;
    // The message shows the Windows form of the output path, or the raw -fo text when it did not
    // resolve.
    if (output.isEmpty() || !AtomicFileWriter::write(output, ResFileWriter::build(parser.entries()), &error))
        return fail(QStringLiteral("Error: cannot write '%1'").arg(output.isEmpty() ? m_output : m_mapper.toWindows(output)));
    return 0;
}
