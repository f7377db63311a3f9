/*
 * Counts and formats the problems kept in a RunRecord. Count tallies one kind, and KindName gives
 * the lowercase word for a kind. FailureText builds a multi-line report from three sources, in
 * this order: the errors and fatal errors, then the install's reason, then the box messages.
 */
#include "app/cli/RunRecord.h"

int RunRecord::Count(BuildProblem::Kind Kind) const
{
    int count = 0;
    for (const ReportedProblem &problem : Problems)
        count += problem.Problem.ProblemKind == Kind ? 1 : 0;
    return count;
}

QString RunRecord::KindName(BuildProblem::Kind Kind)
{
    switch (Kind) {
    case BuildProblem::Kind::Hint: return QStringLiteral("hint");
    case BuildProblem::Kind::Warning: return QStringLiteral("warning");
    case BuildProblem::Kind::Error: return QStringLiteral("error");
    case BuildProblem::Kind::Fatal: return QStringLiteral("fatal");
    }
    return QString();
}

QString RunRecord::FailureText() const
{
    QStringList lines;
    for (const ReportedProblem &problem : Problems) {
        const BuildProblem &p = problem.Problem;
        if (p.ProblemKind != BuildProblem::Kind::Error && p.ProblemKind != BuildProblem::Kind::Fatal)
            continue;
        QString line = problem.File;
        if (!line.isEmpty() && p.Line > 0)
            line += QStringLiteral("(%1)").arg(p.Line);
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + KindName(p.ProblemKind) + QStringLiteral(": ");
        if (!p.Code.isEmpty())
            line += p.Code + QLatin1Char(' ');
        lines << line + p.Message;
    }
    if (!Why.isEmpty())
        lines << Why;
    for (const QString &message : Messages)
        lines << QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.join(QLatin1Char('\n'));
}
