// Lets a window react to the events of one of its widgets without a
// subclass: the handler sees every event before the widget does.
#pragma once

#include <QObject>
#include <functional>

class QEvent;

// Handler returns true to consume the event. The hook is a child of Target
// and goes with it.
void HookEvents(QObject* Target, std::function<bool(QEvent*)> Handler);
