/*
 * Turns RunRecords into the documents the commands write: one JSON object per run, a JSON document
 * of all runs or of one command's own fields, and a JUnit XML file with one suite per version and
 * one test case per member. Write sends the bytes to standard output when the target is "-" and
 * through AtomicFileWriter otherwise. Every text placed in the XML passes through xmlText first.
 */
#include "app/cli/CliReports.h"

#include "app/cli/ConsoleOutput.h"
#include "platform/AtomicFileWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamWriter>

namespace {

// XML 1.0 holds no control characters but tab and line breaks; a compiler's
// line may.
QString xmlText(const QString &text)
{
    // The copy is changed in place, and each character below 0x20 other than tab, line feed and
    // carriage return becomes U+FFFD, so a colour escape in a compiler line cannot make the XML
    // invalid.
    QString clean = text;
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QChar(0xFFFD);
    }
    return clean;
}

} // namespace

QJsonObject CliReports::RunJson(const RunRecord &Run)
{
    QJsonArray problems;
    // Each problem becomes one row, with its kind name, file, line, code and text.
    for (const ReportedProblem &problem : Run.Problems) {
        const BuildProblem &p = problem.Problem;
        QJsonObject row{{QStringLiteral("kind"), RunRecord::KindName(p.ProblemKind)},
                        {QStringLiteral("file"), problem.File},
                        {QStringLiteral("line"), p.Line},
                        {QStringLiteral("code"), p.Code},
                        {QStringLiteral("text"), p.Message}};
        problems.append(row);
    }
    // Seconds are rounded to three decimals: 2.34567 becomes 2346 / 1000.0, which is 2.346.
    QJsonObject run{
        {QStringLiteral("name"), Run.Name},
        {QStringLiteral("project"), Run.Project},
        {QStringLiteral("projectWindows"), Run.ProjectWindows},
        {QStringLiteral("ide"), Run.Ide},
        {QStringLiteral("ideVersion"), Run.IdeVersion},
        {QStringLiteral("platform"), Run.Platform},
        {QStringLiteral("debug"), Run.Debug},
        {QStringLiteral("action"), Run.Install ? QStringLiteral("install") : QStringLiteral("build")},
        {QStringLiteral("result"), Run.Succeeded ? QStringLiteral("succeeded") : QStringLiteral("failed")},
        {QStringLiteral("errors"), Run.Errors()},
        {QStringLiteral("warnings"), Run.Count(BuildProblem::Kind::Warning)},
        {QStringLiteral("hints"), Run.Count(BuildProblem::Kind::Hint)},
        {QStringLiteral("problems"), problems},
        {QStringLiteral("seconds"), qRound(Run.Seconds * 1000) / 1000.0},
        {QStringLiteral("outputFiles"), QJsonArray::fromStringList(Run.OutputFiles)},
        {QStringLiteral("messages"), QJsonArray::fromStringList(Run.Messages)},
    };
    // "why" appears only when the record has a reason.
    if (!Run.Why.isEmpty())
        run.insert(QStringLiteral("why"), Run.Why);
    return run;
}

QByteArray CliReports::RunsJson(const QString &Command, const QList<RunRecord> &Runs, int ExitCode)
{
    QJsonArray runs;
    // With no runs, the document still has "command" and "exitCode", with an empty "runs" array.
    for (const RunRecord &run : Runs)
        runs.append(RunJson(run));
    const QJsonObject document{{QStringLiteral("command"), Command},
                               {QStringLiteral("exitCode"), ExitCode},
                               {QStringLiteral("runs"), runs}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QByteArray CliReports::CommandJson(const QString &Command, QJsonObject Fields, int ExitCode)
{
    // Fields is a copy, so these keys overwrite any of the same name without touching the caller's
    // object.
    Fields.insert(QStringLiteral("command"), Command);
    Fields.insert(QStringLiteral("exitCode"), ExitCode);
    return QJsonDocument(Fields).toJson(QJsonDocument::Indented);
}

QJsonArray CliReports::RowsJson(const QList<ListRow> &Rows, const QString &SecondName)
{
    QJsonArray rows;
    for (const ListRow &row : Rows)
        rows.append(QJsonObject{{QStringLiteral("file"), row.Caption}, {SecondName, row.Second}});
    return rows;
}

QByteArray CliReports::JUnitXml(const QList<Suite> &Suites)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    for (const Suite &suite : Suites) {
        // Failures and time are summed per suite from its members, since the suite's attributes
        // come before its test cases.
        int failures = 0;
        double seconds = 0;
        for (const RunRecord &member : suite.Members) {
            failures += member.Succeeded ? 0 : 1;
            seconds += member.Seconds;
        }
        xml.writeStartElement(QStringLiteral("testsuite"));
        xml.writeAttribute(QStringLiteral("name"), xmlText(suite.Name));
        xml.writeAttribute(QStringLiteral("tests"), QString::number(suite.Members.size()));
        xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
        // Each failed member counts as a failure, so "errors" is always "0".
        xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("time"), QString::number(seconds, 'f', 3));
        for (const RunRecord &member : suite.Members) {
            xml.writeStartElement(QStringLiteral("testcase"));
            xml.writeAttribute(QStringLiteral("name"), xmlText(member.Name));
            xml.writeAttribute(QStringLiteral("classname"), xmlText(suite.Name));
            xml.writeAttribute(QStringLiteral("file"), xmlText(member.Project));
            xml.writeAttribute(QStringLiteral("time"), QString::number(member.Seconds, 'f', 3));
            if (!member.Succeeded) {
                xml.writeStartElement(QStringLiteral("failure"));
                const QString text = xmlText(member.FailureText());
                // The message attribute holds the first line of the failure text, and the full
                // text follows as the element's body.
                xml.writeAttribute(QStringLiteral("message"), text.section(QLatin1Char('\n'), 0, 0));
                xml.writeAttribute(QStringLiteral("type"), member.Install ? QStringLiteral("install") : QStringLiteral("build"));
                xml.writeCharacters(text);
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // With no suites, the document is an empty testsuites element.
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool CliReports::Write(const QString &Target, const QByteArray &Bytes, ConsoleOutput &Output, QString *Why)
{
    if (Target == QLatin1String("-")) {
        Output.Raw(Bytes);
        return true;
    }
    // Why is passed on so the caller can add the reason to its error text.
    return AtomicFileWriter::write(Target, Bytes, Why);
}
