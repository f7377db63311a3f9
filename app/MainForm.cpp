/*
 * Sets up the main window with a fixed title and size and a centred "No project open." label.
 */
#include "MainForm.h"

#include <QLabel>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Zemblar"));
    resize(900, 600);
    auto *placeholder = new QLabel(tr("No project open."), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}
