// When the operator sees a result: the moment a window has painted it and flushed the picture to
// the screen. A window paints on its expose (the first time it shows) and on an update request
// (every later change); the watcher handles that event itself, so that the time it notes is after
// the paint, not before it.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>

namespace bench_support {

inline double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Calls `painted(widget)` once after each paint of a top-level window whose widget `wanted`
// accepts, for as long as it lives.
class PaintWatcher : public QObject {
 public:
  using Wanted = std::function<bool(QWidget*)>;
  using Painted = std::function<void(QWidget*)>;

  PaintWatcher(Wanted wanted, Painted painted)
      : wanted_(std::move(wanted)), painted_(std::move(painted)) {
    qApp->installEventFilter(this);
  }
  ~PaintWatcher() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool paints = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
    auto* window = paints && watched->isWindowType() ? static_cast<QWindow*>(watched) : nullptr;
    if (window == nullptr || !window->isExposed() || handling_) return false;
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr || !wanted_(widget)) return false;
    handling_ = true;
    static_cast<QObject*>(window)->event(event);
    handling_ = false;
    painted_(widget);
    return true;
  }

 private:
  static QWidget* WidgetOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() == window) return w;
    }
    return nullptr;
  }

  Wanted wanted_;
  Painted painted_;
  bool handling_ = false;
};

}  // namespace bench_support
