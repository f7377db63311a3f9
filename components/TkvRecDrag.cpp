#include "components/TkvRecDrag.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

TkvRecDrag::TkvRecDrag(QObject *owner) : QObject(owner), FAbout(QStringLiteral("关于.")) {}

void TkvRecDrag::SetControl(QWidget *control)
{
    if (control == FWinControl)
        return;
    // The widget dropped before keeps its own events and no longer takes drops.
    if (FWinControl) {
        FWinControl->removeEventFilter(this);
        FWinControl->setAcceptDrops(false);
    }
    FWinControl = control;
    if (control) {
        control->setAcceptDrops(true);
        control->installEventFilter(this);
    }
}

bool TkvRecDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FWinControl)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        // The whole path arrives, however long: a cut path would name another file.
        for (const QString &file : files) {
            if (FOnReceiveFile)
                FOnReceiveFile(file);
        }
        return true;
    }
    default:
        return false;
    }
}
