// How both start-up probes tell the benchmark where they are: one line on standard output per
// moment, "painted <width>x<height>" when the first window has painted itself (its picture flushed
// to the screen, not merely exposed: the first expose comes before anything is drawn), preceded by
// "libraries <n>", the shared libraries the process maps by then, and for orvane-user "param" once
// PARAM is painted.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

inline void ReportLine(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The shared objects in the process's memory map, each counted once however many mappings it has.
inline std::size_t MappedLibraries() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> libraries;
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos)
      libraries.insert(line.substr(path));
  }
  return libraries.size();
}

inline void ReportPainted(int width, int height) {
  char line[64];
  std::snprintf(line, sizeof line, "libraries %zu", MappedLibraries());
  ReportLine(line);
  std::snprintf(line, sizeof line, "painted %dx%d", width, height);
  ReportLine(line);
}

// For a plain Qt program: handles the first expose of a window itself (which paints the window
// and flushes it), reports, and ends the event loop.
class FirstPaintReporter : public QObject {
 public:
  FirstPaintReporter(void (*quit)(), QObject* parent) : QObject(parent), quit_(quit) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (reported_ || window == nullptr || event->type() != QEvent::Expose || !window->isExposed()) {
      return QObject::eventFilter(watched, event);
    }
    reported_ = true;
    static_cast<QObject*>(window)->event(event);
    ReportPainted(window->width(), window->height());
    quit_();
    return true;
  }

 private:
  void (*quit_)();
  bool reported_ = false;
};

// Call once the application object exists; `quit` ends the program's event loop.
inline void ReportFirstPaint(void (*quit)()) {
  QCoreApplication::instance()->installEventFilter(
      new FirstPaintReporter(quit, QCoreApplication::instance()));
}
