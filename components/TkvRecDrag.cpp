/*
 * Watches one widget for drops of local files, taking them only as a copy or a link, and passes
 * each path in turn to the OnReceiveFile handler. SetControl installs the filter on the widget, or
 * on a scroll area's viewport, and remembers its previous acceptDrops value. unhook, run on a
 * control change and in the destructor, restores that value and removes the filter.
 */
#include "components/TkvRecDrag.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    // Non-file URLs are skipped, so a drop of only web links yields an empty list and is left to
    // the widget.
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

// Reading the names never needs the file moved: a drop accepted as a move lets
// the source delete its file, so only a copy or a link is taken.
bool acceptWithoutMove(QDropEvent *event)
{
    // Copy is tried before link, so when both are offered the drop is taken as a copy.
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    return false;
}

QWidget *dropTarget(QWidget *control)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        return area->viewport();
    return control;
}

} // namespace

TkvRecDrag::TkvRecDrag(QObject *owner) : QObject(owner), FAbout(QStringLiteral("关于.")) {}

TkvRecDrag::~TkvRecDrag()
{
    unhook();
}

void TkvRecDrag::unhook()
{
    // m_target is a QPointer, so a destroyed widget leaves nothing to restore.
    if (!m_target)
        return;
    m_target->removeEventFilter(this);
    m_target->setAcceptDrops(m_targetAcceptedDrops);
    m_target = nullptr;
}

void TkvRecDrag::SetControl(QWidget *control)
{
    if (control == FWinControl)
        return;
    unhook();
    FWinControl = control;
    if (!control)
        return;
    m_target = dropTarget(control);
    m_targetAcceptedDrops = m_target->acceptDrops();
    m_target->setAcceptDrops(true);
    m_target->installEventFilter(this);
}

bool TkvRecDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        // A file drag offering neither copy nor link is refused but still consumed, so the widget
        // cannot take it as a move.
        if (!acceptWithoutMove(drag))
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        if (!acceptWithoutMove(drop)) {
            drop->ignore();
            return true;
        }
        // A copy: the handler may replace itself while it runs.
        const TOnReceiveFile handler = FOnReceiveFile;
        for (const QString &file : files) {
            if (handler)
                handler(file);
        }
        return true;
    }
    default:
        return false;
    }
}
