#include "platform/dialog_parent.h"

#include <QApplication>
#include <QPointer>

namespace platform::detail {

namespace {

// The window the last dialog stood over. Right after a dialog closes no window may be active yet
// (the window system activates the one beneath in its own time, and offscreen never does): a
// message that follows at once still belongs over the window the operator was working in.
QPointer<QWidget> gLastParent;

// `window` when it is shown, else the window it stands over, and so on.
QWidget* ShownWindowFrom(QWidget* window) {
  while (window != nullptr && !window->isVisible()) {
    QWidget* under = window->parentWidget();
    window = under != nullptr ? under->window() : nullptr;
  }
  return window;
}

}  // namespace

QWidget* DialogParent() {
  QWidget* active = QApplication::activeWindow();
  QWidget* window = ShownWindowFrom(active != nullptr ? active : gLastParent.data());
  if (window != nullptr) gLastParent = window;
  return window;
}

KeptWindowPlace PlaceKeptWindow(const QWidget* kept) {
  QWidget* parent = DialogParent();
  return {parent, parent != nullptr && (kept == nullptr || !kept->isVisible())};
}

}  // namespace platform::detail
