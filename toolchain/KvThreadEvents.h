#pragma once

#include <QObject>

#include <functional>

// Asked on the caller's thread before a run; may change the tag and refuse.
using TOnStart = std::function<void(int &Tag, bool &Start)>;
// The work, on the worker thread, with the tag of its run.
using TOnExecute = std::function<void(int Tag)>;
// Told on the UI thread; Sender is the worker thread object.
using TNotifyEvent = std::function<void(QObject *Sender)>;
