// How both start-up probes tell the benchmark where they are: one line on standard output per
// moment, "painted <width>x<height>" when the first window has painted itself (its picture flushed
// to the screen, not merely exposed: the first expose comes before anything is drawn), preceded by
// "libraries <n>", the shared libraries the process maps by then, and for orvane-user "param" once
// PARAM is painted.
#pragma once

#include <link.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>
#include <cstdio>

inline void ReportLine(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The shared objects loaded into the process (the program itself not counted). Asked of the
// dynamic loader, which allocates nothing for it: the probe must not add to the peak memory the
// benchmark measures.
inline std::size_t MappedLibraries() {
  std::size_t count = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* counted) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          ++*static_cast<std::size_t*>(counted);
        return 0;
      },
      &count);
  return count;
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
