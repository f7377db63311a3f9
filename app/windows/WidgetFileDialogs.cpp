/*
 * Shows Qt's own file dialog for the three FileDialogs requests: one shared helper builds and runs
 * a modal QFileDialog, and each method only picks the accept and file modes and how many names to
 * return.
 */
#include "app/windows/WidgetFileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QStringList run(const FileDialogRequest &request, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!request.Filter.isEmpty())
        dialog.setNameFilter(FileDialogs::QtFilter(request.Filter));
    if (!request.InitialDir.isEmpty())
        dialog.setDirectory(request.InitialDir);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    dialog.setDefaultSuffix(FileDialogs::Suffix(request.DefaultExt));
    // A cancelled dialog yields an empty list, so OpenFile and SaveFile then return an empty
    // string through value(0).
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

} // namespace

QString WidgetFileDialogs::OpenFile(const FileDialogRequest &Request)
{
    return run(Request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile).value(0);
}

QStringList WidgetFileDialogs::OpenFiles(const FileDialogRequest &Request)
{
    return run(Request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QString WidgetFileDialogs::SaveFile(const FileDialogRequest &Request)
{
    return run(Request, QFileDialog::AcceptSave, QFileDialog::AnyFile).value(0);
}
