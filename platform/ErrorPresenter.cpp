/*
 * Routes error messages to one process-wide handler guarded by a mutex.
 */
#include "ErrorPresenter.h"

#include <QDebug>
#include <QMutex>

namespace {

QMutex g_mutex;
ErrorPresenter::Handler g_handler;

} // namespace

void ErrorPresenter::setHandler(Handler handler)
{
    QMutexLocker lock(&g_mutex);
    g_handler = std::move(handler);
}

void ErrorPresenter::show(const QString &message)
{
    // Copied under the lock and called outside it, so a handler may call setHandler or show
    // without deadlocking.
    Handler handler;
    {
        QMutexLocker lock(&g_mutex);
        handler = g_handler;
    }
    if (handler)
        handler(message);
    else
        qWarning().noquote() << message;
}
