// The live monitor as the benchmarks watch it: the program started on a scratch folder, the link
// open to orvane-sim on COM7 with LIVE in front, then a recording and the curves window.
#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/field_controls.h"
#include "app/live_plot.h"
#include "app/live_poll.h"
#include "app/live_recorder.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/startup.h"
#include "core/live_records.h"
#include "platform/plot.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"

namespace bench_support {

inline constexpr int kMonitorComPort = 7;
inline constexpr int kMainTickMs = 200;

// Starts the program in `dir`, opens COM7 (linked to `ptyPath`) and brings LIVE to the front;
// false when the link did not open.
inline bool OpenMonitor(testing_support::ProjectDir& dir, const std::string& ptyPath) {
  dir.linkPort(kMonitorComPort, ptyPath);
  if (StartUp() != 0) return false;
  platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, kMonitorComPort);
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  if (!fCommOpen) return false;
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  return true;
}

// The one timer control of the program: TIMglobal's timer, ticking every 0.2 s.
inline QTimer* FindMainTimer() {
  QTimer* found = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QTimer* timer : top->findChildren<QTimer*>()) {
      if (timer->interval() != kMainTickMs || !timer->isActive()) continue;
      if (found != nullptr && found != timer) return nullptr;  // not unique: refuse to guess
      found = timer;
    }
  }
  return found;
}

inline bool MainWindowShown() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->findChild<QWidget*>(QStringLiteral("CBlive")) != nullptr)
      return true;
  return false;
}

// Answers the recorder's file dialog with a file in the scratch folder.
class RecordFileAnswer : public platform::PopupHandler {
 public:
  explicit RecordFileAnswer(std::string path) : path_(std::move(path)) {}
  void message(const std::string& title, const std::string& text) override {
    std::fprintf(stderr, "popup %s: %s\n", title.c_str(), text.c_str());
  }
  int confirm(const std::string&, const std::string&) override { return 0; }
  int fileSelect(const platform::FileSelectRequest&, std::string& path) override {
    path = path_;
    return 2;
  }

 private:
  std::string path_;
};

// Curves ticked in the curves window: voltage and current from the start, frequency and the
// bus voltage added.
inline constexpr int kWatchedCurves[] = {0, 1, 3, 7};

// A recording to a file and the curves window with the four measurements ticked.
inline bool StartWatching(const std::string& recordPath) {
  RecordFileAnswer answer(recordPath);
  platform::PopupHandler* previous = platform::SetPopupHandler(&answer);
  platform::SetCtrlVal(hLivePanel, LiveCtl::TBrecord, 1);
  Record(hLivePanel, LiveCtl::TBrecord, platform::EVENT_COMMIT, nullptr, 0, 0);
  platform::SetPopupHandler(previous);
  Plot(hLivePanel, LiveCtl::CBplot, platform::EVENT_COMMIT, nullptr, 0, 0);
  for (const int curve : kWatchedCurves) platform::SetPlotCurveShown(hLivePlot, curve, true);
  return IsRecording() && platform::IsPlotVisible(hLivePlot);
}

// Ends the recording and closes the curves window for good: the monitor is alone again.
inline void StopWatching() {
  StopRecording();
  DiscardLivePlot();
}

inline constexpr int kLiveRecordMs = 2 * kMainTickMs;  // a live read every other tick

// The measurement as LIVE shows it now: the level the controller's past moves around.
inline double ShownLevel(int measure) {
  double value = 0.0;
  platform::GetCtrlVal(hLivePanel, LiveControlOf(kLiveMeasures[measure].field), &value);
  return value;
}

// Gives the curves window `minutes` of samples at once, time-stamped in the past as the poll
// would have read them, each measurement slowly moving around the level LIVE shows now (so that
// the first real sample carries on from its past rather than jumping the axes to a new range);
// then lets it draw them, so that the next tick finds the window as it would be after those
// minutes.
inline bool FillCurvesPast(int minutes) {
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  const long long samples = minutes * 60LL * 1000 / kLiveRecordMs;
  double levels[LIVE_MEASURES];
  for (int m = 0; m < LIVE_MEASURES; ++m) levels[m] = ShownLevel(m);
  double values[LIVE_MEASURES];
  for (long long i = samples; i > 0; --i) {
    const long long when = now - i * kLiveRecordMs;
    for (int m = 0; m < LIVE_MEASURES; ++m)
      values[m] = levels[m] * (1.0 + 0.01 * std::sin(static_cast<double>(when) / 20000.0 + m));
    if (platform::PlotSample(hLivePlot, when, values, LIVE_MEASURES) != 0) return false;
  }
  // Unpausing draws the view at once rather than at the next redraw, inside a measured tick.
  platform::SetPlotPaused(hLivePlot, true);
  platform::SetPlotPaused(hLivePlot, false);
  platform::ProcessSystemEvents();
  return true;
}

// The points the first watched curve holds now.
inline int CurvePointsInView() {
  int count = -1;
  platform::GetPlotPointCount(hLivePlot, kWatchedCurves[0], &count);
  return count;
}

}  // namespace bench_support
