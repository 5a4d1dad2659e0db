/*
 * Attaches a lambda as an event filter by making a child QObject of the target that filters only
 * that target's events.
 */
#include "eventhook.h"

#include <utility>

namespace {

class TEventHook : public QObject {
 public:
  TEventHook(QObject* Target, std::function<bool(QEvent*)> Handler)
      : QObject(Target), FHandler(std::move(Handler)) {
    Target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The check on parent() keeps the handler to its own target's events; && means it is never
    // called for others.
    return Watched == parent() && FHandler(Event);
  }

 private:
  std::function<bool(QEvent*)> FHandler;
};

}  // namespace

void HookEvents(QObject* Target, std::function<bool(QEvent*)> Handler) {
  new TEventHook(Target, std::move(Handler));
}
