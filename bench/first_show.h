// The one way both start-up probes tell the benchmark that their first window is on screen:
// at the first expose of a top-level window they write "shown" on standard output and end the
// event loop. Installed on the application object, so nothing in the program is changed.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>
#include <cstdio>

class FirstShowReporter : public QObject {
 public:
  FirstShowReporter(void (*quit)(), QObject* parent) : QObject(parent), quit_(quit) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!reported_ && event->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isExposed()) {
        reported_ = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        quit_();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void (*quit_)();
  bool reported_ = false;
};

// Call once the application object exists; `quit` ends the program's event loop.
inline void ReportFirstShow(void (*quit)()) {
  QCoreApplication::instance()->installEventFilter(
      new FirstShowReporter(quit, QCoreApplication::instance()));
}
