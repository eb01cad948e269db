// Panel switching, quitting, the event pump, the progress bar and scrolling, on the real panels.
#include "app/panel_switch.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/event_pump.h"
#include "app/panels.h"
#include "app/param_panel.h"
#include "app/startup.h"
#include "core/par_table.h"
#include "core/records.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"

using testing_support::ProjectDir;
using testing_support::RecordingPopups;

namespace {

constexpr const char* kTitle = "Orvane_USER 0004 pc-AC";
constexpr int kNotQuit = 99;

using Callback = int (*)(int, int, int, void*, int, int);

QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == kTitle) return w;
  }
  return nullptr;
}

// Records, with every message, which panel was in front when it came.
class PanelAtPopup : public RecordingPopups {
 public:
  void message(const std::string& title, const std::string& text) override {
    panelInFront.push_back(hCurrPanel);
    RecordingPopups::message(title, text);
  }
  std::vector<int> panelInFront;
};

// Runs the event loop with `action` queued at its start. When nothing ends the loop within
// `fallbackMs`, it is ended with kNotQuit.
int RunLoopWith(const std::function<void()>& action, int fallbackMs) {
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { platform::QuitUserInterface(kNotQuit); });
  fallback.start(fallbackMs);
  QTimer::singleShot(0, action);
  return platform::RunUserInterface();
}

class ShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ProjectDir;
    started = StartUp();
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(started, 0);
    // The gather runs on the whole PARAM panel; TABiAcMax is one of its tables.
    tableRows = 0;
    ASSERT_GE(platform::GetNumTableRows(hParamPanel, ParamCtl::TABiAcMax, &tableRows), 0);
    ASSERT_GT(tableRows, 0);
    GoTo(Info);
  }
  void TearDown() override {
    fBusy = false;
    std::copy(ParamRecord, ParamRecord + PARAM_RECORD_SIZE, refParam);
  }

  static void GoTo(Callback callback) {
    callback(hMainPanel, 0, platform::EVENT_COMMIT, nullptr, 0, 0);
  }

  // A table one row short of its descriptor makes every gather fail, as a broken form would.
  void BreakGather() const {
    ASSERT_GE(platform::DeleteTableRows(hParamPanel, ParamCtl::TABiAcMax, tableRows, 1), 0);
  }
  void MendGather() const {
    auto* table = MainWindow()->findChild<QTableWidget*>("TABiAcMax");
    ASSERT_NE(table, nullptr);
    table->setRowCount(tableRows);
    ASSERT_TRUE(ScatterAllPanels());
    ASSERT_TRUE(GatherAllPanels());
  }

  static inline ProjectDir* dir = nullptr;
  static inline int started = -1;
  int tableRows = 0;
};

// ---------------------------------------------------------------- switching

struct SwitchCase {
  const char* name;
  Callback callback;
  int* target;
};
const SwitchCase kSwitches[] = {
    {"Param", Param, &hParamPanel}, {"Live", Live, &hLivePanel}, {"Info", Info, &hMainPanel}};

TEST_F(ShellTest, ButtonOfThePanelInFrontDoesNothing) {
  for (const SwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.name);
    GoTo(c.callback);
    ASSERT_EQ(hCurrPanel, *c.target);
    BreakGather();
    PanelAtPopup popups;
    GoTo(c.callback);  // a gather would fail now and say so
    EXPECT_EQ(hCurrPanel, *c.target);
    EXPECT_TRUE(popups.seen().empty());
    MendGather();
  }
}

TEST_F(ShellTest, FailingGatherStillSwitchesThenReports) {
  for (const SwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.name);
    GoTo(c.callback == Info ? Live : Info);
    BreakGather();
    PanelAtPopup popups;
    GoTo(c.callback);
    EXPECT_EQ(hCurrPanel, *c.target);
    ASSERT_EQ(popups.seen().size(), 1u);
    EXPECT_EQ(popups.seen()[0].title, "Panel Change");
    EXPECT_EQ(popups.seen()[0].text, "Some error occurred...");
    EXPECT_EQ(popups.panelInFront[0], *c.target);
    MendGather();
  }
}

TEST_F(ShellTest, SwitchingIsIgnoredWhileBusy) {
  GoTo(Param);
  fBusy = true;
  PanelAtPopup popups;
  GoTo(Live);
  GoTo(Info);
  EXPECT_EQ(hCurrPanel, hParamPanel);
  EXPECT_TRUE(popups.seen().empty());
}

// ---------------------------------------------------------------- quitting

enum class Trigger { ExitButton, CloseBox, EndTask };
struct QuitCase {
  const char* name;
  Trigger trigger;
  int answer;
};
const QuitCase kQuits[] = {
    {"Exit, yes", Trigger::ExitButton, 1},    {"Exit, no", Trigger::ExitButton, 0},
    {"close box, yes", Trigger::CloseBox, 1}, {"close box, no", Trigger::CloseBox, 0},
    {"end task, yes", Trigger::EndTask, 1},   {"end task, no", Trigger::EndTask, 0},
};

TEST_F(ShellTest, UnsavedChangesAreConfirmedBeforeQuitting) {
  for (const QuitCase& c : kQuits) {
    SCOPED_TRACE(c.name);
    refParam[0] ^= 0xFF;  // the records now differ from the state last saved
    RecordingPopups popups;
    popups.answerConfirm(c.answer);
    QWidget* window = MainWindow();
    ASSERT_NE(window, nullptr);
    int endTaskResult = -1;
    const auto action = [&] {
      switch (c.trigger) {
        case Trigger::ExitButton:
          QTest::mouseClick(window->findChild<QAbstractButton*>("CBexit"), Qt::LeftButton);
          break;
        case Trigger::CloseBox:
          window->close();
          break;
        case Trigger::EndTask:
          endTaskResult = MainCallBack(0, 0, platform::EVENT_END_TASK, nullptr, 0, 0);
          break;
      }
    };
    // A refusal is seen by the loop still running when the fallback ends it.
    EXPECT_EQ(RunLoopWith(action, c.answer ? 5000 : 300), c.answer ? 0 : kNotQuit);
    ASSERT_EQ(popups.seen().size(), 1u);
    EXPECT_EQ(popups.seen()[0].kind, testing_support::Popup::Confirm);
    EXPECT_EQ(popups.seen()[0].title, "Updated parameters data!");
    EXPECT_EQ(popups.seen()[0].text, "Exit without saving changes?");
    if (c.trigger == Trigger::EndTask) {
      EXPECT_EQ(endTaskResult, c.answer ? 0 : 1);
    }
    EXPECT_NE(MainWindow(), nullptr);  // MAIN is never hidden by a refusal
    std::copy(ParamRecord, ParamRecord + PARAM_RECORD_SIZE, refParam);
  }
}

TEST_F(ShellTest, ExitWithAFailingGatherReportsAndQuitsAnyway) {
  BreakGather();
  RecordingPopups popups;
  int result = -1;
  EXPECT_EQ(RunLoopWith(
                [&] {
                  result = Exit(hMainPanel, MainCtl::CBexit, platform::EVENT_COMMIT, nullptr, 0, 0);
                },
                5000),
            0);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].kind, testing_support::Popup::Message);
  EXPECT_EQ(popups.seen()[0].title, "Quit Application");
  EXPECT_EQ(popups.seen()[0].text, "Some error occurred...");
  MendGather();
}

// ---------------------------------------------------------------- event pump, progress bar

TEST_F(ShellTest, ProgressBarTruncatesAndHidesOnZeroTotal) {
  struct Case {
    std::uint32_t done, total;
    int percent;
  };
  for (const Case& c : {Case{1, 3, 33}, Case{2, 3, 66}, Case{3, 3, 100}, Case{972, 1000, 97}}) {
    SetProgressBar(c.done, c.total);
    int value = -1, visible = -1;
    ASSERT_GE(platform::GetCtrlVal(hMainPanel, MainCtl::NSprogressBar, &value), 0);
    ASSERT_GE(platform::GetCtrlAttribute(hMainPanel, MainCtl::NSprogressBar, platform::ATTR_VISIBLE,
                                         &visible),
              0);
    EXPECT_EQ(value, c.percent) << c.done << "/" << c.total;
    EXPECT_EQ(visible, 1);
  }

  // 0 of 0 hides the bar and lets a pending event through at once, marked busy.
  int dispatched = 0;
  bool busyWhileDispatched = false;
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        ++dispatched;
        busyWhileDispatched = CheckfBusy();
      },
      Qt::QueuedConnection);
  SetProgressBar(0, 0);
  int visible = -1;
  ASSERT_GE(platform::GetCtrlAttribute(hMainPanel, MainCtl::NSprogressBar, platform::ATTR_VISIBLE,
                                       &visible),
            0);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(dispatched, 1);
  EXPECT_TRUE(busyWhileDispatched);
  EXPECT_FALSE(CheckfBusy());
}

// The pump's period, a second in the program, shortened for the two tests that wait it out.
constexpr double kShortPumpPeriod = 0.5;
struct ShortPumpPeriod {
  ShortPumpPeriod() { SetEventPumpPeriodForTesting(kShortPumpPeriod); }
  ~ShortPumpPeriod() { SetEventPumpPeriodForTesting(kEventPumpPeriod); }
  ShortPumpPeriod(const ShortPumpPeriod&) = delete;
  ShortPumpPeriod& operator=(const ShortPumpPeriod&) = delete;
};

TEST_F(ShellTest, PumpDispatchesUserEventsAtMostOncePerSecond) {
  const ShortPumpPeriod period;
  // Post a marker and pump until the pump lets it through: that pump is the last dispatch.
  double ranAt = -1.0;
  const auto postMarker = [&ranAt] {
    ranAt = -1.0;
    QMetaObject::invokeMethod(
        qApp, [&ranAt] { ranAt = platform::Timer(); }, Qt::QueuedConnection);
  };
  const auto pumpUntilMarkerRan = [&ranAt] {
    const double start = platform::Timer();
    for (;;) {
      ProcessMyEvents(false);
      if (ranAt >= 0.0 || platform::Timer() - start > 3.0) return;
      QTest::qSleep(20);
    }
  };
  postMarker();
  pumpUntilMarkerRan();
  ASSERT_GE(ranAt, 0.0) << "no dispatch within 3 s";
  const double lastDispatch = platform::Timer();

  // Until the period has passed the pump only draws; then it dispatches again.
  postMarker();
  pumpUntilMarkerRan();
  ASSERT_GE(ranAt, 0.0) << "no second dispatch within 3 s";
  EXPECT_GE(ranAt - lastDispatch, kShortPumpPeriod - 0.01);
}

TEST_F(ShellTest, ATransfersSecondCountsFromItsStart) {
  const ShortPumpPeriod period;
  bool ran = false;
  const auto postMarker = [&ran] {
    ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
  };
  // The last dispatch is long past when the transfer begins.
  postMarker();
  ProcessMyEvents(true);
  ASSERT_TRUE(ran);
  QTest::qSleep(static_cast<int>(kShortPumpPeriod * 1000) + 100);

  postMarker();
  const double start = platform::Timer();
  for (std::uint32_t done = 0; done <= 972; done += 128) SetProgressBar(done, 972);
  ASSERT_LT(platform::Timer() - start, kShortPumpPeriod)
      << "the machine stalled; nothing to conclude";
  EXPECT_FALSE(ran) << "a transfer stopped for a dispatch before its first period was over";

  // A longer transfer still lets the operator in once its period is over.
  while (!ran && platform::Timer() - start < 3.0) {
    SetProgressBar(500, 972);
    QTest::qSleep(20);
  }
  EXPECT_TRUE(ran);
  EXPECT_GE(platform::Timer() - start, kShortPumpPeriod - 0.01);
  SetProgressBar(0, 0);
}

// A fast transfer sets the bar on every block, but the bar is drawn at most once every
// kDrawPeriod, first one period into the transfer, and its last percentage at once.
TEST_F(ShellTest, ProgressBarIsDrawnAtMostOncePerDrawPeriod) {
  QProgressBar* bar = MainWindow()->findChild<QProgressBar*>("NSprogressBar");
  ASSERT_NE(bar, nullptr);
  struct DrawnValues : QObject {
    std::vector<int> values;
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::Paint)
        values.push_back(static_cast<QProgressBar*>(watched)->value());
      return false;
    }
  } drawn;
  // Laid out once, then hidden with nothing left to draw: shown again, the bar takes its place
  // back without the layout moving it, so only its own request to be drawn draws it.
  SetProgressBar(0, 972);
  SetProgressBar(0, 0);
  bar->installEventFilter(&drawn);

  // Blocks in quick succession: the last block is drawn at once, the rest only once kDrawPeriod
  // has passed since the transfer started or the bar was last drawn.
  const std::vector<std::vector<std::uint32_t>> bursts = {{0, 128, 256}, {384, 500, 972}};
  for (const auto& burst : bursts) {
    const double start = platform::Timer();
    for (const std::uint32_t done : burst) SetProgressBar(done, 972);
    if (platform::Timer() - start >= kDrawPeriod) {
      bar->removeEventFilter(&drawn);
      GTEST_SKIP() << "the machine stalled; nothing to conclude";
    }
    QTest::qSleep(static_cast<int>(kDrawPeriod * 1000) + 5);
  }
  bar->removeEventFilter(&drawn);
  int value = -1;
  ASSERT_GE(platform::GetCtrlVal(hMainPanel, MainCtl::NSprogressBar, &value), 0);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(drawn.values, (std::vector<int>{39, 100}));
  SetProgressBar(0, 0);
}

// A layout is worked out from the inside outwards, one level a pass.
void SettleLayout() {
  for (int pass = 0; pass < 4; ++pass) platform::ProcessDrawEvents();
}

// The bar comes and goes with every transfer; nothing else on the window moves or changes
// size when it does, and nothing around it is laid out again for it.
TEST_F(ShellTest, ShowingAndHidingTheProgressBarMovesAndLaysOutNothingElse) {
  struct Watch : QObject {
    std::vector<std::string> moved, laidOut;
    static std::string Name(QObject* o) {
      return o->metaObject()->className() + (" " + o->objectName().toStdString());
    }
    // A widget that holds any other widget than the bar.
    static bool HoldsOthers(QObject* o) {
      const auto inside = o->findChildren<QWidget*>();
      return std::any_of(inside.begin(), inside.end(),
                         [](QWidget* w) { return w->objectName() != "NSprogressBar"; });
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (!watched->isWidgetType()) return false;
      if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
          watched->objectName() != "NSprogressBar") {
        moved.push_back(Name(watched));
      }
      if (e->type() == QEvent::LayoutRequest && HoldsOthers(watched))
        laidOut.push_back(Name(watched));
      return false;
    }
  } watch;
  SetProgressBar(0, 0);
  SettleLayout();  // what start-up left to do
  qApp->installEventFilter(&watch);
  SetProgressBar(0, 972);
  SetProgressBar(972, 972);
  SetProgressBar(0, 0);
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(watch.moved, std::vector<std::string>{});
  EXPECT_EQ(watch.laidOut, std::vector<std::string>{});
}

// Kept out of the layout's way when it comes and goes, the bar still gets the room a new size
// asks for, as when the desktop's font grows.
TEST_F(ShellTest, TheProgressBarGetsTheRoomANewSizeAsksFor) {
  QProgressBar* bar = MainWindow()->findChild<QProgressBar*>("NSprogressBar");
  ASSERT_NE(bar, nullptr);
  SetProgressBar(0, 972);
  const QFont font = bar->font();
  const int height = bar->height();
  QFont larger = font;
  larger.setPointSizeF(font.pointSizeF() * 3);
  bar->setFont(larger);
  SettleLayout();
  EXPECT_GT(bar->height(), height);
  EXPECT_EQ(bar->height(), bar->sizeHint().height());
  bar->setFont(font);
  SettleLayout();
  EXPECT_EQ(bar->height(), height);
  SetProgressBar(0, 0);
}

TEST_F(ShellTest, ForcedPumpDispatchesAtOnce) {
  ProcessMyEvents(true);  // the last dispatch is now
  bool ran = false;
  QMetaObject::invokeMethod(
      qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
  ProcessMyEvents(true);
  EXPECT_TRUE(ran);
}

// ---------------------------------------------------------------- ScrollToShowCtrl

struct Placed {
  int control, top, height;
};

std::vector<Placed> ParamControls() {
  std::vector<Placed> placed;
  for (const screen::ControlSpec& spec : ParamCtl::kControls) {
    int top, left, height, width;
    if (platform::GetCtrlBoundingRect(hParamPanel, spec.id, &top, &left, &height, &width) >= 0 &&
        height > 0) {
      placed.push_back({spec.id, top, height});
    }
  }
  return placed;
}

int Offset() {
  int offset = -1;
  EXPECT_GE(platform::GetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET, &offset), 0);
  return offset;
}

TEST_F(ShellTest, ScrollToShowCtrlBringsTheControlIntoView) {
  GoTo(Param);
  int visible = 0;
  ASSERT_GE(platform::GetPanelAttribute(hParamPanel, platform::ATTR_HEIGHT, &visible), 0);
  std::vector<Placed> placed = ParamControls();
  ASSERT_FALSE(placed.empty());
  std::sort(placed.begin(), placed.end(), [](auto a, auto b) { return a.top < b.top; });
  const Placed first = placed.front();
  const Placed last = *std::max_element(placed.begin(), placed.end(), [](auto a, auto b) {
    return a.top + a.height < b.top + b.height;
  });
  ASSERT_GT(last.top + last.height, visible) << "PARAM must be taller than its window";

  // Fully visible: nothing moves.
  ASSERT_GE(platform::SetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET, first.top), 0);
  ASSERT_EQ(Offset(), first.top);
  ASSERT_LE(first.height, visible);
  EXPECT_TRUE(ScrollToShowCtrl(hParamPanel, first.control));
  EXPECT_EQ(Offset(), first.top);

  // Below the visible area: its lower edge comes to the lower edge of the panel.
  ASSERT_GE(platform::SetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET, 0), 0);
  EXPECT_TRUE(ScrollToShowCtrl(hParamPanel, last.control));
  EXPECT_EQ(Offset(), last.top + last.height - visible);

  // Above it: its upper edge comes to the upper edge.
  ASSERT_GT(Offset(), first.top);
  EXPECT_TRUE(ScrollToShowCtrl(hParamPanel, first.control));
  EXPECT_EQ(Offset(), first.top);

  EXPECT_FALSE(ScrollToShowCtrl(hParamPanel, 9999));
  EXPECT_FALSE(ScrollToShowCtrl(-5, first.control));
}

TEST_F(ShellTest, ScrollToShowCtrlAlignsAControlTallerThanThePanel) {
  GoTo(Param);
  std::vector<Placed> placed = ParamControls();
  const Placed tall = *std::max_element(placed.begin(), placed.end(),
                                        [](auto a, auto b) { return a.height < b.height; });
  // Shrink the window below the tallest control.
  int height = 0;
  ASSERT_GE(platform::GetPanelAttribute(hParamPanel, platform::ATTR_HEIGHT, &height), 0);
  ASSERT_GE(platform::SetPanelAttribute(hParamPanel, platform::ATTR_HEIGHT, tall.height / 2), 0);
  struct Restore {
    int height;
    ~Restore() { platform::SetPanelAttribute(hParamPanel, platform::ATTR_HEIGHT, height); }
  } restore{height};
  int visible = 0;
  ASSERT_GE(platform::GetPanelAttribute(hParamPanel, platform::ATTR_HEIGHT, &visible), 0);
  ASSERT_LT(visible, tall.height);

  // Lying above the visible area: aligned to its top edge.
  ASSERT_GE(platform::SetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET,
                                        tall.top + tall.height),
            0);
  ASSERT_GT(Offset(), tall.top);
  EXPECT_TRUE(ScrollToShowCtrl(hParamPanel, tall.control));
  EXPECT_EQ(Offset(), tall.top);

  // Lying below it: aligned to its bottom edge.
  ASSERT_GE(platform::SetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET, 0), 0);
  EXPECT_TRUE(ScrollToShowCtrl(hParamPanel, tall.control));
  EXPECT_EQ(Offset(), tall.top + tall.height - visible);
}

}  // namespace
