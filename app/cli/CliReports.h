#pragma once

#include "app/cli/RunRecord.h"
#include "app/core/RegistrationList.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class ConsoleOutput;

// The documents the command line writes for scripts and CI servers.
class CliReports
{
public:
    // The runs of a build, install or group command: per project its path,
    // IDE, platform, result, counts, problems, seconds and output files.
    static QByteArray RunsJson(const QString &Command, const QList<RunRecord> &Runs, int ExitCode);
    static QJsonObject RunJson(const RunRecord &Run);

    // The document of a command that is no run (list, clean, packages,
    // experts, reopen): its own fields after the command's name and exit code.
    static QByteArray CommandJson(const QString &Command, QJsonObject Fields, int ExitCode);
    // A package or expert list: per row the file and the second column under SecondName.
    static QJsonArray RowsJson(const QList<ListRow> &Rows, const QString &SecondName);

    // One suite of a group run: the group with one IDE version.
    struct Suite
    {
        QString Name;
        QList<RunRecord> Members;
    };
    // <testsuites> with a <testsuite> per suite and a <testcase> per member; a
    // failed member's case holds a <failure> with the compiler's errors.
    static QByteArray JUnitXml(const QList<Suite> &Suites);

    // Writes Bytes to the file Target (a host path), atomically, or to
    // standard output for "-". False with the reason when the file was not written.
    static bool Write(const QString &Target, const QByteArray &Bytes, ConsoleOutput &Output, QString *Why);
};
