// zemblar-helppage <README.md> <Help.html>: the README as a web page of its own.

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Fonts need an application; no display is needed for them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zemblar-helppage <README.md> <Help.html>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zemblar-helppage: cannot read %s: %s\n", argv[1], qPrintable(source.errorString()));
        return 1;
    }
    QTextDocument document;
    // The file's bytes are read as UTF-8 whatever the locale, and the GitHub dialect is used so
    // tables and similar extensions convert too.
    document.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);
    // This becomes the page's title element in toHtml.
    document.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral(u"Zemblar 帮助"));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier Help.html as it was.
    QSaveFile page(QString::fromLocal8Bit(argv[2]));
    if (!page.open(QIODevice::WriteOnly) || page.write(document.toHtml().toUtf8()) < 0 || !page.commit()) {
        std::fprintf(stderr, "zemblar-helppage: cannot write %s: %s\n", argv[2], qPrintable(page.errorString()));
        return 1;
    }
    return 0;
}
