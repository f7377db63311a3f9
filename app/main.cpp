#include "app/windows/MainForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zemblar"));
    TMainForm mainForm;
    mainForm.show();
    return app.exec();
}
