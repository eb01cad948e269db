// What the operator waits for at the end of a flow: its closing message or its window, painted.
// The watcher notes when that window first paints and then closes it as the operator would (OK,
// Cancel), so that the flow runs to its end as it does at the desk.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <utility>

#include "painted.h"

namespace bench_support {

class ResultPainted {
 public:
  // `isResult` picks the flow's result among the windows that paint.
  explicit ResultPainted(std::function<bool(QWidget*)> isResult)
      : watcher_(std::move(isResult), [this](QWidget* w) { Painted(w); }) {}

  // Forgets the last result, before a flow starts.
  void reset() {
    at = -1.0;
    text.clear();
  }

  double at = -1.0;  // SteadySeconds() when the result was first painted
  QString text;      // a message box's text

 private:
  void Painted(QWidget* w) {
    if (at >= 0.0) return;
    at = SteadySeconds();
    if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text();
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog == nullptr) return;
    // A message box's OK and the compare window's Cancel alike.
    const bool ok = qobject_cast<QMessageBox*>(w) != nullptr;
    QMetaObject::invokeMethod(dialog, ok ? &QDialog::accept : &QDialog::reject,
                              Qt::QueuedConnection);
  }

  PaintWatcher watcher_;
};

}  // namespace bench_support
