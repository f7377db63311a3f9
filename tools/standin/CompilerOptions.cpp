/*
 * Turns command-line arguments into a CompilerOptions value. parse drops quotes from each
 * argument, skips "--" options and passes each "-" switch, without its dash, to applySwitch. The
 * first other non-empty argument becomes the project file. applySwitch tests prefixes
 * case-insensitively in a fixed order, and a switch that matches none is ignored.
 */
#include "CompilerOptions.h"

namespace {

QStringList splitList(const QString &value)
{
    // Empty parts are dropped, so "a;;b;" gives two entries.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool startsWith(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

void applySwitch(CompilerOptions &o, const QString &body)
{
    // Order matters. The two-letter prefixes are tested before the bare "N", or "-NSfoo" would set
    // the dcu folder to "Sfoo".
    if (startsWith(body, "LE"))
        o.bplOutput = body.mid(2);
    else if (startsWith(body, "LN"))
        o.dcpOutput = body.mid(2);
    else if (startsWith(body, "NS"))
        o.namespaces += splitList(body.mid(2));
    else if (startsWith(body, "N0") || startsWith(body, "NU"))
        o.dcuOutput = body.mid(2);
    else if (startsWith(body, "NH") || startsWith(body, "NO") || startsWith(body, "NB") || startsWith(body, "NX"))
        return; // C++ header, object, bpi and xml outputs have no use here
    else if (startsWith(body, "N"))
        o.dcuOutput = body.mid(1);
    else if (startsWith(body, "U"))
        o.unitPaths += splitList(body.mid(1));
    else if (startsWith(body, "E"))
        o.exeOutput = body.mid(1);
    else if (startsWith(body, "D"))
        o.defines += splitList(body.mid(1));
    else if (body.compare(QLatin1String("Q"), Qt::CaseInsensitive) == 0)
        o.quiet = true;
    else if (startsWith(body, "V"))
        o.debugInfo = true;
}

} // namespace

CompilerOptions CompilerOptions::parse(const QStringList &arguments)
{
    CompilerOptions options;
    for (const QString &argument : arguments) {
        QString clean = argument;
        clean.remove(QLatin1Char('"'));
        // Long options are skipped whole, even when they look like a switch after the first dash.
        if (clean.startsWith(QLatin1String("--")))
            continue;
        if (clean.startsWith(QLatin1Char('-')))
            applySwitch(options, clean.mid(1));
        else if (options.projectFile.isEmpty() && !clean.isEmpty())
            options.projectFile = clean;
    }
    return options;
}
