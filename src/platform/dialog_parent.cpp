#include "platform/dialog_parent.h"

#include <QApplication>

namespace platform::detail {

QWidget* DialogParent() {
  QWidget* window = QApplication::activeWindow();
  while (window != nullptr && !window->isVisible()) {
    QWidget* under = window->parentWidget();
    window = under != nullptr ? under->window() : nullptr;
  }
  return window;
}

KeptWindowPlace PlaceKeptWindow(const QWidget* kept) {
  QWidget* last = kept != nullptr ? kept->parentWidget() : nullptr;
  QWidget* parent = DialogParent();
  if (parent == nullptr && last != nullptr && last->isVisible()) parent = last;
  return {parent, parent != nullptr && (kept == nullptr || !kept->isVisible())};
}

}  // namespace platform::detail
