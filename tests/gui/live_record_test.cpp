// Recording the live monitor to a file and drawing its curves, on the real LIVE panel polling
// orvane-sim through a real pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/event_pump.h"
#include "app/field_controls.h"
#include "app/live_plot.h"
#include "app/live_poll.h"
#include "app/live_recorder.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/startup.h"
#include "core/live_csv.h"
#include "event_counter.h"
#include "platform/plot.h"
#include "platform/ui.h"
#include "port_choice.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"
#include "sim_process.h"
#include "started_program_test.h"

using testing_support::EventCounter;
using testing_support::ProjectDir;
using testing_support::RecordingPopups;
using testing_support::SimProcess;

namespace {

constexpr const char* kHeader =
    "Time,Voltage AC [V],Current AC [A],Power AC [kW],Frequency [Hz],Speed [rpm],"
    "Temperature 1 [°C],Temperature 2 [°C],V DC Bus [V],V DC Bus Filtered [V],"
    "V DC Bus Correction [V],PWM Scale,AD V AC,AD I AC,I AC Rx [A],I AC Ref [A],"
    "Delta I [A],Delta I Filtered [A],V DC Bus Corr. [V],dV Current Bal. [V],"
    "dV Current Corr. [V],DC Bus Busy,Syncro Rx Errors,Syncro Tx Errors,"
    "Syncro Error Code,Load Current Level,Output Voltage Level,Partial Hours [h],"
    "Partial Minutes [min],Total Hours [h],Total Minutes [min],"
    "Enable Start,Generation,Calibration,Alternator,Cooling,Short Circuit,Over Load,"
    "Under Voltage,Over Temperature,Lost Remote,Param Error,V. Driver Low,Missing Phase,"
    "Over Speed,Syncro Error,HI Current,HI Freq.,LOW Freq.,External,Slave,Init,"
    "External Gen.ON,Reversed,Syncronized,Serial Present,Syncro Present,"
    "Generation Start,Generation Stop,Reset Alarm,60 Hz Out,No Peak Current,"
    "V AC - Out,Power - Out,Error List";

// A stopped generator at ambient temperature sends the same record every time.
constexpr const char* kStillRecord =
    "0.0,0.0,0.00,0.0,0,25.0,25.0,0.0,0.0,410.0,0,2048,2048,0.0,0.0,0.0,0.0,0.00,0.00,0.00,"
    "0,3,0,7,0,2,12,5,1523,17,"
    "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,1,0,"
    "0,0,0,0,0,2,0,"
    "Err:00007 Rep:03 - 01234h 05m";

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

QAbstractButton* RecordToggle() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String("TBrecord")) return qobject_cast<QAbstractButton*>(w);
  return nullptr;
}

class LiveRecordTest : public testing_support::StartedProgramTest {
 protected:
  void TearDown() override {
    StopRecording();
    DiscardLivePlot();
    CloseCommPort();
    Tick();
  }

  // The stopped generator of kStillRecord on COM7, with LIVE in front after its refresh step.
  void ConnectStill(SimProcess& sim) {
    for (const char* line :
         {"set generation 0", "set temperature1 250", "set temperature2 250", "set syncro-rx 3",
          "set syncro-code 7", "set warning 4", "set errors 7:3:1234:5"})
      ASSERT_EQ(sim.command(line).rfind("ok", 0), 0u) << line;
    ASSERT_TRUE(testing_support::ChoosePort(*dir, 7, sim.ptyPath()));
    CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_TRUE(fCommOpen);
    Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
    platform::SetCtrlVal(hLivePanel, LiveCtl::NUMvDcBusRead, 410.0);
    Tick();
  }
  static void Tick() {
    MainTimer(hMainPanel, MainCtl::TIMglobal, platform::EVENT_TIMER_TICK, nullptr, 0, 0);
  }
  // Ticks until `records` more live records were read and shown.
  static void TickRecords(int records) {
    for (int i = 0; i < 2 * records; ++i) Tick();
  }
  // The operator clicks TBrecord.
  static void ClickRecord(int on) {
    platform::SetCtrlVal(hLivePanel, LiveCtl::TBrecord, on);
    Record(hLivePanel, LiveCtl::TBrecord, platform::EVENT_COMMIT, nullptr, 0, 0);
  }
  void StartRecordingTo(const std::string& path) {
    popups.answerFile(2, path);
    ClickRecord(1);
    ASSERT_TRUE(IsRecording());
  }
  // Ticks (the writer works beside the GUI thread) until the recording has stopped by itself.
  static bool TickUntilStopped() {
    for (int i = 0; i < 100 && IsRecording(); ++i) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !IsRecording();
  }

  RecordingPopups popups;
};

// The file names and rounds each value as its control on the panel does.
TEST_F(LiveRecordTest, ColumnsCarryTheNamesUnitsAndDecimalsOfTheControls) {
  for (int i = 0; i < LIVE_MEASURES; ++i) {
    const char* field = kLiveMeasures[i].field;
    const QDoubleSpinBox* box = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == QLatin1String("NUM") + QLatin1String(field))
        box = qobject_cast<QDoubleSpinBox*>(w);
    ASSERT_NE(box, nullptr) << field;
    const QString unit = box->suffix().trimmed();
    const QString title = box->accessibleName() + (unit.isEmpty() ? "" : " [" + unit + "]");
    EXPECT_EQ(LiveColumnTitle(i), title.toStdString()) << field;
    int precision = -1;
    platform::GetCtrlAttribute(hLivePanel, LiveControlOf(field), platform::ATTR_PRECISION,
                               &precision);
    EXPECT_EQ(precision, LiveColumnDecimals(i)) << field;
  }
}

TEST_F(LiveRecordTest, HeaderThenOneLinePerRecordAsShown) {
  SimProcess sim;
  ConnectStill(sim);
  const std::string path = dir->file("run.csv");
  StartRecordingTo(path);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "Record");
  EXPECT_EQ(popups.seen()[0].request.button, platform::VAL_SAVE_BUTTON);
  EXPECT_TRUE(std::regex_match(popups.seen()[0].text,
                               std::regex(R"(live_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.csv)")))
      << popups.seen()[0].text;

  TickRecords(3);
  ClickRecord(0);
  EXPECT_FALSE(IsRecording());
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], kHeader);
  const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3},)");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_search(lines[i], timestamp, std::regex_constants::match_continuous))
        << lines[i];
    EXPECT_EQ(lines[i].substr(24), kStillRecord) << "line " << i;
  }
  // Ticks after the stop add nothing.
  TickRecords(2);
  EXPECT_EQ(FileLines(path).size(), 4u);
}

TEST_F(LiveRecordTest, ToggleShowsTheLinesWrittenAndStopsWithTheLink) {
  SimProcess sim;
  ConnectStill(sim);
  const std::string path = dir->file("count.csv");
  StartRecordingTo(path);
  QAbstractButton* toggle = RecordToggle();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->text(), "Stop (0 lines)");
  TickRecords(2);
  // The writer works beside the GUI thread; each tick shows what it has written so far.
  for (int i = 0; i < 100 && toggle->text() != "Stop (2 lines)"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SuperviseRecording();
  }
  EXPECT_EQ(toggle->text(), "Stop (2 lines)");
  EXPECT_TRUE(toggle->isChecked());

  // The operator closes the link: the recording ends, its lines stay.
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  ASSERT_FALSE(fCommOpen);
  Tick();
  EXPECT_FALSE(IsRecording());
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(toggle->text(), "Recor&d...");  // "Record..." with its underlined letter
  int dimmed = -1;
  platform::GetCtrlAttribute(hLivePanel, LiveCtl::TBrecord, platform::ATTR_DIMMED, &dimmed);
  EXPECT_EQ(dimmed, 1);  // nothing to record without a link
  const std::vector<std::string> lines = FileLines(path);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kHeader);
  EXPECT_EQ(popups.seen().size(), 1u);  // the file dialog only: a closed link is no failure
}

// Each record changes the count in the toggle's text; laying out the panel again for it would
// repaint the whole window around the toggle every time.
TEST_F(LiveRecordTest, CountInTheToggleDoesNotLayOutThePanelAgain) {
  SimProcess sim;
  ConnectStill(sim);
  StartRecordingTo(dir->file("layout.csv"));
  QAbstractButton* toggle = RecordToggle();
  ASSERT_NE(toggle, nullptr);
  // The toggle took its fixed size with the first count: let the panel settle from that.
  for (int i = 0; i < 3; ++i) platform::ProcessSystemEvents();
  EventCounter requests(qApp, QEvent::LayoutRequest);
  ASSERT_EQ(platform::SetCtrlAttribute(hLivePanel, LiveCtl::TBrecord, platform::ATTR_ON_TEXT,
                                       "Stop (7 lines)"),
            0);
  platform::ProcessSystemEvents();
  EXPECT_EQ(toggle->text(), "Stop (7 lines)");
  EXPECT_EQ(requests.count(), 0);

  // A text that no longer fits widens the toggle.
  platform::SetCtrlAttribute(hLivePanel, LiveCtl::TBrecord, platform::ATTR_ON_TEXT,
                             "Stop (1234567890123 lines)");
  platform::ProcessSystemEvents();
  EXPECT_EQ(toggle->text(), "Stop (1234567890123 lines)");
  EXPECT_GE(toggle->width(), toggle->sizeHint().width());
}

TEST_F(LiveRecordTest, CancelledDialogRecordsNothing) {
  SimProcess sim;
  ConnectStill(sim);
  ClickRecord(1);  // no scripted answer: the dialog is cancelled
  EXPECT_FALSE(IsRecording());
  Tick();
  int on = -1;
  platform::GetCtrlVal(hLivePanel, LiveCtl::TBrecord, &on);
  EXPECT_EQ(on, 0);
}

TEST_F(LiveRecordTest, UncreatableFileIsRefusedWithAMessage) {
  SimProcess sim;
  ConnectStill(sim);
  popups.answerFile(2, dir->file("no-such-folder/run.csv"));
  ClickRecord(1);
  EXPECT_FALSE(IsRecording());
  ASSERT_EQ(popups.seen().size(), 2u);
  EXPECT_EQ(popups.seen()[1].title, "Record");
  EXPECT_EQ(popups.seen()[1].text, "The file could not be created.");
  EXPECT_EQ(popups.seen()[1].details,
            "File: " + dir->file("no-such-folder/run.csv") + "\nNo such file or directory");
}

// A pipe chosen for the recording is refused at once; a link chosen is replaced by the
// recording, and what it points to is never written.
TEST_F(LiveRecordTest, APipeIsRefusedAndALinkReplacedNeverFollowed) {
  SimProcess sim;
  ConnectStill(sim);
  const std::string pipe = dir->file("pipe.csv");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  popups.answerFile(2, pipe);
  popups.answerConfirm(1);  // the operator agrees to replace it
  ClickRecord(1);
  EXPECT_FALSE(IsRecording());
  ASSERT_EQ(popups.seen().size(), 3u);
  EXPECT_EQ(popups.seen()[2].text, "The file could not be created.");
  EXPECT_EQ(popups.seen()[2].details, "File: " + pipe + "\nnot a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));

  const std::string target = dir->file("target.txt");
  std::ofstream(target) << "keep";
  const std::string link = dir->file("link.csv");
  std::filesystem::create_symlink(target, link);
  popups.answerConfirm(1);
  StartRecordingTo(link);
  TickRecords(1);
  StopRecording();
  EXPECT_EQ(FileText(target), "keep");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
  EXPECT_EQ(FileLines(link).at(0), kHeader);
}

// The file size limit of the process stands in for a full disk: writes past it fail like
// writes to a full one (and the signal the kernel sends with it is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_;
};

TEST_F(LiveRecordTest, FullDiskStopsWithAMessageAndKeepsTheWholeLines) {
  SimProcess sim;
  ConnectStill(sim);
  const std::string path = dir->file("full.csv");
  const std::size_t lineSize = 24 + std::string(kStillRecord).size() + 1;
  // Room for the header, two records and half of a third.
  const std::size_t room = std::string(kHeader).size() + 1 + 2 * lineSize + lineSize / 2;
  {
    FileSizeLimit limit(room);
    StartRecordingTo(path);
    TickRecords(3);
    ASSERT_TRUE(TickUntilStopped());
  }
  ASSERT_EQ(popups.seen().size(), 2u);
  EXPECT_EQ(popups.seen()[1].title, "Record");
  EXPECT_EQ(popups.seen()[1].text, "The disk is full. Recording stopped.");
  const std::string text = FileText(path);
  EXPECT_EQ(text.size(), std::string(kHeader).size() + 1 + 2 * lineSize);  // no half line
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kHeader);
  EXPECT_EQ(lines[2].substr(24), kStillRecord);
}

TEST_F(LiveRecordTest, VanishedFolderStopsWithAMessage) {
  SimProcess sim;
  ConnectStill(sim);
  const std::filesystem::path folder = dir->file("stick");
  std::filesystem::create_directory(folder);
  StartRecordingTo((folder / "run.csv").string());
  TickRecords(2);
  std::filesystem::remove_all(folder);
  TickRecords(1);
  ASSERT_TRUE(TickUntilStopped());
  ASSERT_EQ(popups.seen().size(), 2u);
  EXPECT_EQ(popups.seen()[1].title, "Record");
  EXPECT_EQ(popups.seen()[1].text, "The file or its folder is gone. Recording stopped.");
}

TEST_F(LiveRecordTest, CurvesFollowTheRecordsAndPauseHoldsTheView) {
  SimProcess sim;
  ConnectStill(sim);
  Plot(hLivePanel, LiveCtl::CBplot, platform::EVENT_COMMIT, nullptr, 0, 0);
  ASSERT_GT(hLivePlot, 0);
  ASSERT_TRUE(platform::IsPlotVisible(hLivePlot));
  const auto points = [](int curve) {
    int count = -1;
    EXPECT_EQ(platform::GetPlotPointCount(hLivePlot, curve, &count), 0);
    return count;
  };
  constexpr int kVoltage = 0, kCurrent = 1, kPower = 2;
  TickRecords(3);
  // The samples reach the view with its next redraw.
  ASSERT_TRUE(QTest::qWaitFor([&] { return points(kVoltage) == 3; }, 5000));
  EXPECT_EQ(points(kCurrent), 3);
  EXPECT_EQ(points(kPower), 0);  // not ticked

  // The operator ticks a curve in the list: its past shows at once.
  QListWidget* list = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* l = qobject_cast<QListWidget*>(w); l && l->window()->isVisible()) list = l;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 30);
  EXPECT_EQ(list->item(kPower)->text(), "Power AC [kW]");
  list->item(kPower)->setCheckState(Qt::Checked);
  EXPECT_EQ(points(kPower), 3);

  long long from = 0, to = 0;
  platform::GetPlotTimeRange(hLivePlot, &from, &to);
  EXPECT_EQ(to - from, 10 * 60 * 1000);  // the last ten minutes by default

  // Paused, the view stands still while the records go on being collected.
  platform::SetPlotPaused(hLivePlot, true);
  TickRecords(2);
  long long heldFrom = 0, heldTo = 0;
  platform::GetPlotTimeRange(hLivePlot, &heldFrom, &heldTo);
  EXPECT_EQ(heldFrom, from);
  EXPECT_EQ(heldTo, to);
  EXPECT_EQ(points(kVoltage), 3);
  platform::SetPlotPaused(hLivePlot, false);
  EXPECT_EQ(points(kVoltage), 5);

  // The time axis zooms: half the span, then back out to the whole window at most.
  platform::ZoomPlot(hLivePlot, 0.5);
  platform::GetPlotTimeRange(hLivePlot, &from, &to);
  EXPECT_EQ(to - from, 5 * 60 * 1000);
  platform::ZoomPlot(hLivePlot, 8.0);
  platform::GetPlotTimeRange(hLivePlot, &from, &to);
  EXPECT_EQ(to - from, 10 * 60 * 1000);
  platform::SetPlotMinutes(hLivePlot, 1);
  platform::GetPlotTimeRange(hLivePlot, &from, &to);
  EXPECT_EQ(to - from, 60 * 1000);
}

// Samples are kept as they come, but the chart is redrawn at most every two seconds: a redraw
// lays out the axes and repaints the whole plot.
TEST_F(LiveRecordTest, CurvesAreRedrawnAtMostEveryTwoSeconds) {
  const int plot = platform::NewPlot(
      "Curves", {{"Voltage AC [V]", true, "V", 1}, {"Current AC [A]", false, "A", 1}});
  ASSERT_GT(plot, 0);
  QElapsedTimer sinceShown;
  sinceShown.start();
  ASSERT_EQ(platform::DisplayPlot(plot), 0);  // shown: drawn at once, with no samples yet
  const auto points = [plot] {
    int count = -1;
    EXPECT_EQ(platform::GetPlotPointCount(plot, 0, &count), 0);
    return count;
  };
  const long long now = QDateTime::currentMSecsSinceEpoch();
  for (int i = 0; i < 3; ++i) {
    const double values[] = {230.0 + i, 5.0};
    ASSERT_EQ(platform::PlotSample(plot, now + 400 * i, values, 2), 0);
  }
  EXPECT_EQ(points(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return points() == 3; }, 5000));
  EXPECT_GE(sinceShown.elapsed(), 1900);  // a coarse timer: within 5 % of its two seconds

  // The operator's own changes show at once.
  ASSERT_EQ(platform::SetPlotCurveShown(plot, 1, true), 0);
  int current = -1;
  ASSERT_EQ(platform::GetPlotPointCount(plot, 1, &current), 0);
  EXPECT_EQ(current, 3);
  ASSERT_EQ(platform::DiscardPlot(plot), 0);
}

TEST_F(LiveRecordTest, RecordingAndCurvesAddNoTrafficToThePoll) {
  SimProcess sim;
  ConnectStill(sim);
  sim.clearReceivedFrames();
  TickRecords(2);
  const auto plain = sim.receivedFrames();

  Plot(hLivePanel, LiveCtl::CBplot, platform::EVENT_COMMIT, nullptr, 0, 0);
  StartRecordingTo(dir->file("traffic.csv"));
  sim.clearReceivedFrames();
  TickRecords(2);
  const auto watched = sim.receivedFrames();
  ASSERT_EQ(watched.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(watched[i], plain[i]) << "frame " << i;
}

}  // namespace
