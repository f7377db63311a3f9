/*
 * Reads and writes the fixed-size project-info record as a file, with every path turned into a
 * host path by the given mapper before it is touched. Reading takes the first
 * TNbrProjectInfo::Size bytes and decodes them with fromBytes. Writing encodes with toBytes and
 * replaces the file through AtomicFileWriter. SaveProjectInfo adds a first step: it turns the
 * window's fields into a record and refuses before any file access when they do not fit.
 */
#include "app/core/ProjectInfoFile.h"

#include "app/core/PathParts.h"
#include "platform/AtomicFileWriter.h"

#include <QFile>

bool ReadProjectInfo(const QString &FileName, TNbrProjectInfo &Info, const WinePathMapper &Paths)
{
    // Reset first, so every false return below leaves Info all zeros rather than holding a partial
    // or earlier record.
    Info = TNbrProjectInfo();
    if (!Paths.fileExists(FileName))
        return false;
    QFile file(Paths.toHost(FileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(TNbrProjectInfo::Size);
    // A short file fails; bytes past Size are never read, so a longer file still yields its first
    // record.
    if (bytes.size() < TNbrProjectInfo::Size)
        return false;
    Info = TNbrProjectInfo::fromBytes(bytes);
    return true;
}

ProjectInfoWrite WriteProjectInfo(const QString &FileName, const TNbrProjectInfo &Info, const WinePathMapper &Paths,
                                  QString *Error)
{
    // The folder is checked through the mapper before writing, so a missing folder gives
    // FolderMissing instead of a writer failure.
    if (!Paths.folderExists(ExtractFilePath(FileName)))
        return ProjectInfoWrite::FolderMissing;
    if (!AtomicFileWriter::write(Paths.toHost(FileName), Info.toBytes(), Error))
        return ProjectInfoWrite::Failed;
    return ProjectInfoWrite::Written;
}

ProjectInfoWrite SaveProjectInfo(const QString &Path, const ProjectInfoFields &Values, const WinePathMapper &Paths,
                                 QString *Error)
{
    TNbrProjectInfo info;
    if (!Values.toRecord(info, Error))
        return ProjectInfoWrite::Refused;
    return WriteProjectInfo(Path, info, Paths, Error);
}
