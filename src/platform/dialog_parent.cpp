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

QWidget* DialogParentOr(QWidget* last) {
  QWidget* parent = DialogParent();
  if (parent != nullptr) return parent;
  return last != nullptr && last->isVisible() ? last : nullptr;
}

}  // namespace platform::detail
