#include "app/windows/TNbGroupForm.h"

#include "app/windows/FormFont.h"

TNbGroupForm::TNbGroupForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("NbGroupForm"));
    setWindowTitle(QStringLiteral(u"工程组"));
    setFont(FormFont());
    setFixedSize(258, 472);
}
