// The curves window as a technician reads it, offscreen: a value axis per unit, round ticks, the
// cursor, the files it saves, and the series after a long run; and where LIVE puts its Recording
// group.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QValueAxis>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/live_plot.h"
#include "app/panel_handles.h"
#include "core/live_records.h"
#include "platform/plot.h"
#include "platform/ui.h"
#include "recording_popups.h"
#include "screen.h"
#include "started_program_test.h"

using testing_support::RecordingPopups;

namespace {

// 2026-12-16 03:00:00 UTC; the tests run on UTC, so the files' local times read the same.
const long long kT0 =
    QDateTime(QDate(2026, 12, 16), QTime(3, 0), QTimeZone::utc()).toMSecsSinceEpoch();
constexpr long long kRecordMs = 400;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parts of a plot's window, found by its title.
struct PlotParts {
  QWidget* window = nullptr;
  QChartView* view = nullptr;
  QChart* chart = nullptr;
  QLabel* readout = nullptr;

  explicit PlotParts(const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowTitle() == title) window = top;
    if (window == nullptr) return;
    view = window->findChild<QChartView*>();
    chart = view->chart();
    readout = window->findChild<QLabel*>(QStringLiteral("cursorReadout"));
  }
  QPushButton* button(const char* name) const {
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  std::set<QString> shownAxisTitles() const {
    std::set<QString> titles;
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
      if (axis->isVisible()) titles.insert(axis->titleText());
    return titles;
  }
  std::set<QString> griddedAxisTitles() const {
    std::set<QString> titles;
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
      if (axis->isVisible() && axis->isGridLineVisible()) titles.insert(axis->titleText());
    return titles;
  }
  // Where the operator clicks to put the cursor on `whenMs`, in the chart's viewport.
  QPoint pointAt(int plot, long long whenMs) const {
    long long from = 0, to = 0;
    platform::GetPlotTimeRange(plot, &from, &to);
    const QRectF area = chart->plotArea();
    const qreal x = area.left() + area.width() * static_cast<qreal>(whenMs - from) /
                                      static_cast<qreal>(to - from);
    return view->mapFromScene(chart->mapToScene(QPointF(x, area.center().y())));
  }
};

// Lets the window lay itself out and draws what it holds now.
void Settle(int plot) {
  platform::SetPlotPaused(plot, true);
  platform::SetPlotPaused(plot, false);
  for (int i = 0; i < 3; ++i) platform::ProcessSystemEvents();
}

class CurvesTest : public testing_support::StartedProgramTest {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
    StartedProgramTest::SetUpTestSuite();
  }
  void TearDown() override { DiscardLivePlot(); }

  // The live curves window, shown, with voltage and current ticked as it opens.
  static PlotParts OpenLiveCurves() {
    Plot(hLivePanel, LiveCtl::CBplot, platform::EVENT_COMMIT, nullptr, 0, 0);
    PlotParts parts(QStringLiteral("Live Curves"));
    if (parts.window != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(parts.window));
    }
    return parts;
  }
  static void Sample(int plot, long long whenMs, std::vector<double> values) {
    ASSERT_EQ(platform::PlotSample(plot, whenMs, values.data(), values.size()), 0);
  }

  RecordingPopups popups;
};

constexpr int kVoltage = 0, kCurrent = 1, kTemperature1 = 5, kBusVoltage = 7;

TEST_F(CurvesTest, OneValueAxisForEachUnitShown) {
  const PlotParts parts = OpenLiveCurves();
  ASSERT_NE(parts.window, nullptr);
  EXPECT_EQ(parts.shownAxisTitles(), (std::set<QString>{"V", "A"}));
  platform::SetPlotCurveShown(hLivePlot, kTemperature1, true);
  platform::SetPlotCurveShown(hLivePlot, kBusVoltage, true);  // volts too: no axis of its own
  EXPECT_EQ(parts.shownAxisTitles(), (std::set<QString>{"V", "A", "°C"}));
  platform::SetPlotCurveShown(hLivePlot, kCurrent, false);
  EXPECT_EQ(parts.shownAxisTitles(), (std::set<QString>{"V", "°C"}));
  // One grid across the plot, the first shown axis's; it passes on when that axis goes.
  EXPECT_EQ(parts.griddedAxisTitles(), (std::set<QString>{"V"}));
  platform::SetPlotCurveShown(hLivePlot, kVoltage, false);
  platform::SetPlotCurveShown(hLivePlot, kBusVoltage, false);
  EXPECT_EQ(parts.griddedAxisTitles(), (std::set<QString>{"°C"}));
  platform::SetPlotCurveShown(hLivePlot, kVoltage, true);
  platform::SetPlotCurveShown(hLivePlot, kBusVoltage, true);
  // Each curve is drawn against the axis of its unit.
  for (QAbstractSeries* series : parts.chart->series()) {
    const QString name = series->name();
    for (QAbstractAxis* axis : series->attachedAxes()) {
      if (axis->orientation() != Qt::Vertical) continue;
      EXPECT_TRUE(name.endsWith("[" + axis->titleText() + "]") ||
                  (axis->titleText().isEmpty() && !name.endsWith("]")))
          << name.toStdString() << " on " << axis->titleText().toStdString();
    }
  }
}

struct ValueSpan {
  double low;
  double high;
};

class TickValues : public CurvesTest, public testing::WithParamInterface<ValueSpan> {};

// The axis spans the values with ticks 1, 2 or 5 times a power of ten apart, on their multiples.
TEST_P(TickValues, AreRound) {
  const ValueSpan span = GetParam();
  const int plot = platform::NewPlot("Ticks", {{"Voltage AC [V]", true, "V", 1}});
  ASSERT_GT(plot, 0);
  platform::DisplayPlot(plot);
  for (int i = 0; i <= 10; ++i)
    Sample(plot, kT0 + i * kRecordMs, {span.low + (span.high - span.low) * (i % 5) / 4.0});
  Settle(plot);
  const PlotParts parts(QStringLiteral("Ticks"));
  QValueAxis* axis = nullptr;
  for (QAbstractAxis* a : parts.chart->axes(Qt::Vertical))
    if (a->isVisible()) axis = qobject_cast<QValueAxis*>(a);
  ASSERT_NE(axis, nullptr);
  EXPECT_LE(axis->min(), span.low);
  EXPECT_GE(axis->max(), span.high);
  const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  const double mantissa = step / power;
  EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
              std::abs(mantissa - 5) < 1e-9)
      << "step " << step;
  for (const double end : {axis->min(), axis->max()})
    EXPECT_NEAR(end / step, std::round(end / step), 1e-6) << end << " is not on a tick of " << step;
  platform::DiscardPlot(plot);
}

INSTANTIATE_TEST_SUITE_P(Spans, TickValues,
                         testing::Values(ValueSpan{0.0, 1.0}, ValueSpan{228.3, 231.7},
                                         ValueSpan{-3.2, 47.0}, ValueSpan{0.011, 0.013},
                                         ValueSpan{1500.0, 1500.0}));

// The operator clicks a time: the cursor reads every curve shown there; the arrow keys and Home
// step from sample to sample.
TEST_F(CurvesTest, CursorReadsTheCurvesShownAtItsTime) {
  const PlotParts parts = OpenLiveCurves();
  ASSERT_NE(parts.window, nullptr);
  platform::SetPlotMinutes(hLivePlot, 1);
  platform::SetPlotCurveShown(hLivePlot, kTemperature1, true);
  for (int i = 0; i < 10; ++i) {
    std::vector<double> values(LIVE_MEASURES, 0.0);
    values[kVoltage] = 230.0 + i;
    values[kCurrent] = 10.3 + i;
    values[kTemperature1] = -10.0 + i * 0.5;
    Sample(hLivePlot, kT0 + i * kRecordMs, values);
  }
  Settle(hLivePlot);
  ASSERT_NE(parts.readout, nullptr);
  const QString unplaced = parts.readout->text();

  QTest::mouseClick(parts.view->viewport(), Qt::LeftButton, {},
                    parts.pointAt(hLivePlot, kT0 + 4 * kRecordMs));
  EXPECT_EQ(parts.readout->text().toStdString(),
            "Cursor 03:00:01.600\nVoltage AC [V]: 234.0\nCurrent AC [A]: 14.3\n"
            "Temperature 1 [°C]: -8.0");
  EXPECT_TRUE(parts.view->hasFocus());
  QTest::keyClick(parts.view, Qt::Key_Right);
  EXPECT_EQ(parts.readout->text().toStdString(),
            "Cursor 03:00:02.000\nVoltage AC [V]: 235.0\nCurrent AC [A]: 15.3\n"
            "Temperature 1 [°C]: -7.5");
  QTest::keyClick(parts.view, Qt::Key_Home);
  EXPECT_TRUE(parts.readout->text().startsWith("Cursor 03:00:00.000\nVoltage AC [V]: 230.0"))
      << parts.readout->text().toStdString();
  EXPECT_NE(parts.readout->text(), unplaced);
}

TEST_F(CurvesTest, SaveDataWritesTheSamplesInViewOfTheCurvesShown) {
  const PlotParts parts = OpenLiveCurves();
  ASSERT_NE(parts.window, nullptr);
  std::vector<double> values(LIVE_MEASURES, 1.0);
  values[kVoltage] = 229.96;
  values[kCurrent] = 9.87;
  Sample(hLivePlot, kT0 - 11 * 60 * 1000, values);  // older than the ten minutes in view
  values[kVoltage] = 230.04;
  Sample(hLivePlot, kT0, values);
  values[kCurrent] = 0.04;
  Sample(hLivePlot, kT0 + kRecordMs, values);
  const double voltageOnly[] = {231.5};  // the current was not measured
  ASSERT_EQ(platform::PlotSample(hLivePlot, kT0 + 2 * kRecordMs, voltageOnly, 1), 0);
  Settle(hLivePlot);

  const std::string path = dir->file("curves.csv");
  popups.answerFile(2, path);
  QTest::mouseClick(parts.button("saveDataButton"), Qt::LeftButton);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "Save data");
  EXPECT_EQ(FileText(path),
            "Time,Voltage AC [V],Current AC [A]\n"
            "2026-12-16T03:00:00.000,230.0,9.9\n"
            "2026-12-16T03:00:00.400,230.0,0.0\n"
            "2026-12-16T03:00:00.800,231.5,\n");

  // A file that cannot be written is reported, with the reason and the path in the details.
  popups.answerFile(2, dir->file("no-such-folder/curves.csv"));
  QTest::mouseClick(parts.button("saveDataButton"), Qt::LeftButton);
  ASSERT_EQ(popups.seen().size(), 3u);
  EXPECT_EQ(popups.seen()[2].title, "Save data");
  EXPECT_EQ(popups.seen()[2].text, "The file could not be written.");
  EXPECT_NE(popups.seen()[2].details.find("no-such-folder/curves.csv"), std::string::npos);
}

TEST_F(CurvesTest, SaveImageWritesThePictureOfTheChartAsPng) {
  const PlotParts parts = OpenLiveCurves();
  ASSERT_NE(parts.window, nullptr);
  for (int i = 0; i < 5; ++i) Sample(hLivePlot, kT0 + i * kRecordMs, {230.0 + i, 10.0});
  Settle(hLivePlot);
  const std::string path = dir->file("curves.png");
  popups.answerFile(2, path);
  QTest::mouseClick(parts.button("saveImageButton"), Qt::LeftButton);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "Save image");
  EXPECT_EQ(FileText(path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const QImage picture(QString::fromStdString(path), "PNG");
  EXPECT_EQ(picture.size(), parts.view->size() * parts.view->devicePixelRatio());
}

// Over two hours of records the series keep the samples in view only, and what they hold after
// sliding on redraw after redraw is what a window drawing the same view afresh holds.
TEST_F(CurvesTest, SeriesHoldOnlyThePointsInViewAfterLongRuns) {
  const std::vector<platform::PlotCurve> curves = {{"Voltage AC [V]", true, "V", 1}};
  const int running = platform::NewPlot("Running", curves);
  const int fresh = platform::NewPlot("Fresh", curves);
  platform::DisplayPlot(running);
  platform::DisplayPlot(fresh);
  const auto value = [](long long i) { return 230.0 + 5 * std::sin(i / 40.0) + (i % 7) * 0.3; };
  constexpr long long kRecords = 2 * 60 * 60 * 1000 / kRecordMs;
  for (long long i = 0; i < kRecords; ++i) {
    const double v = value(i);
    ASSERT_EQ(platform::PlotSample(running, kT0 + i * kRecordMs, &v, 1), 0);
    ASSERT_EQ(platform::PlotSample(fresh, kT0 + i * kRecordMs, &v, 1), 0);
    if (i % 25 == 24) Settle(running);  // a redraw every ten seconds of records
  }
  Settle(running);
  Settle(fresh);

  const PlotParts run(QStringLiteral("Running"));
  const PlotParts anew(QStringLiteral("Fresh"));
  const auto points = [](const PlotParts& parts) {
    return static_cast<QLineSeries*>(parts.chart->series().constFirst())->points();
  };
  const QList<QPointF> held = points(run);
  long long from = 0, to = 0;
  platform::GetPlotTimeRange(running, &from, &to);
  const double pixelMs = static_cast<double>(to - from) / run.chart->plotArea().width();
  ASSERT_FALSE(held.isEmpty());
  EXPECT_GE(held.constFirst().x(), static_cast<double>(from));
  EXPECT_LE(held.constLast().x(), static_cast<double>(to));
  // A point or two for each few pixels, not one for each of the 1500 records in view.
  EXPECT_LE(held.size(), 2 * run.chart->plotArea().width() / 4 + 2);
  EXPECT_GT(held.size(), run.chart->plotArea().width() / 8);
  EXPECT_LE(held.constLast().x() - held.constFirst().x(), static_cast<double>(to - from));
  EXPECT_GT(held.constLast().x() - held.constFirst().x(),
            static_cast<double>(to - from) - 8 * pixelMs);
  EXPECT_EQ(held, points(anew));
  platform::DiscardPlot(running);
  platform::DiscardPlot(fresh);
}

// A group's frame carries its title as its name; its caption label (a QFrame too) has the same.
bool IsGroupFrame(const QWidget* w, const char* title) {
  return w->accessibleName() == title && w->inherits("QFrame") && !w->inherits("QLabel");
}

// The Recording group follows the forced functions in their column, as the groups of the other
// columns follow each other, rather than standing alone at the panel's foot.
TEST_F(CurvesTest, RecordingGroupSitsWithTheOtherGroups) {
  platform::DisplayPanel(hMainPanel);
  platform::DisplayPanel(hLivePanel);
  QWidget* recording = nullptr;
  QWidget* forced = nullptr;
  for (QWidget* w : QApplication::allWidgets()) {
    if (IsGroupFrame(w, "Recording")) recording = w;
    if (IsGroupFrame(w, "Forced Functions")) forced = w;
  }
  ASSERT_NE(recording, nullptr);
  ASSERT_NE(forced, nullptr);
  for (int i = 0; i < 3; ++i) platform::ProcessSystemEvents();
  EXPECT_EQ(recording->parentWidget(), forced->parentWidget());
  EXPECT_EQ(recording->x(), forced->x());
  const int gap = recording->y() - forced->geometry().bottom() - 1;
  EXPECT_GE(gap, 0);
  EXPECT_LE(gap, 8);  // the column's spacing
}

}  // namespace
