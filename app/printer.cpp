#include "printer.h"

#include <QCoreApplication>
#include <QPrinter>
#include <memory>

namespace {
std::unique_ptr<QPrinter>& Instance() {
  static std::unique_ptr<QPrinter> printer;
  return printer;
}
}  // namespace

QPrinter& Printer() {
  if (!Instance()) {
    Instance() = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The print engines need the application object: go before it does.
    qAddPostRoutine([] { Instance().reset(); });
  }
  return *Instance();
}
