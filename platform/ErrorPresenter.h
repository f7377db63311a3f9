#pragma once

#include <QString>

#include <functional>

// Where errors that must reach the user go when no caller can take them (an
// exception in background work). The windows install a handler that shows a
// message box; tests install one that records. Called on the UI thread.
class ErrorPresenter
{
public:
    using Handler = std::function<void(const QString &message)>;

    static void setHandler(Handler handler);
    // Shows the message through the handler, or logs it when there is none.
    static void show(const QString &message);
};
