/*
 * Turns the program's '|'-separated filter form into Qt's ";;" form, with every pattern made
 * case-insensitive, and strips a default extension down to the bare suffix that Qt's dialogs take.
 */
#include "app/core/FileDialogs.h"

namespace {

// "*.nbr" -> "*.[nN][bB][rR]": Qt's wildcard matching is case-sensitive on Linux.
QString caseFreePattern(const QString &pattern)
{
    QString out;
    for (const QChar c : pattern) {
        // Only letters that have two distinct cases are bracketed; '*', '.' and digits pass
        // through unchanged.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

} // namespace

QString FileDialogs::QtFilter(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Reads description and pattern pairs, so an odd trailing description is dropped: "A|*.a|B"
    // gives only "A (*.[aA])".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << caseFreePattern(p.trimmed());
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

QString FileDialogs::Suffix(const QString &DefaultExt)
{
    QString ext = DefaultExt.trimmed();
    // Loops so that "*.txt" loses both leading characters before "txt" is returned.
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext;
}
