// The window behind plot.h: a curve list, the span, pause and zoom controls, the cursor's
// reading, the buttons that save the chart and its data, and the chart itself.
#pragma once

#include <QElapsedTimer>
#include <QRectF>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/plot.h"
#include "platform/plot_cursor.h"
#include "platform/plot_module.h"
#include "platform/plot_samples.h"
#include "platform/plot_series.h"

class QChart;
class QDateTimeAxis;
class QKeyEvent;
class QListWidgetItem;
class QTimer;

namespace Ui {
class PlotWindow;
}

namespace platform::detail {

class PlotAxes;

// Both the QWidget shown and the PlotView that plot.cpp drives, so widget() hands back the window
// itself.
class PlotWindow : public QWidget, public PlotView {
  Q_OBJECT

 public:
  PlotWindow(const QString& title, const std::vector<PlotCurve>& curves, PlotDataFormat format,
             const PlotFiles& files);
  ~PlotWindow() override;

  QWidget* widget() override { return this; }
  void addSample(qint64 whenMs, const double* values, std::size_t count) override;
  void setCurveShown(int curve, bool shown) override;
  void setPaused(bool paused) override;
  void setMinutes(int minutes) override;
  void zoom(double factor) override;
  qint64 viewFrom() const override { return viewFrom_; }
  qint64 viewTo() const override { return viewTo_; }
  int pointCount(int curve) const override;
  int curveCount() const override { return static_cast<int>(curves_.size()); }

 protected:
  // Keys on the chart view move the cursor; on its viewport the wheel halves or doubles the span
  // and a left press or drag places the cursor.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void addCurves();
  void onItemChanged(QListWidgetItem* item);
  void onPauseToggled(bool paused);
  void followLatest();
  void scheduleRedraw();
  void redraw();
  void followPlotArea();
  void drawCurves();
  TimeView timeView() const;
  void placeCursorAt(QPoint viewportPosition);
  bool moveCursor(const QKeyEvent& key);
  void showCursor();
  PlotSpan shownSpan() const;

  std::unique_ptr<Ui::PlotWindow> form_;
  std::vector<PlotCurve> curves_;
  PlotDataFormat format_;
  PlotFiles files_;
  // Holds kPlotMaxMinutes of samples whatever span is shown, so widening or zooming out needs no
  // new data.
  PlotSamples samples_;
  QChart* chart_ = nullptr;
  QDateTimeAxis* timeAxis_ = nullptr;
  std::unique_ptr<PlotAxes> axes_;
  std::vector<PlotSeries> series_;
  std::unique_ptr<PlotCursor> cursor_;
  // The span followed while running; zoom never widens it past the spin box's value.
  qint64 spanMs_;
  bool paused_ = false;
  // In milliseconds since the epoch; unless paused, each redraw moves them to end at the latest
  // sample.
  qint64 viewFrom_ = 0;
  qint64 viewTo_ = 0;
  QRectF drawnArea_;  // the plot area the curves were last drawn for
  // Single shot: scheduleRedraw starts it for what remains of kRedrawMs since the last redraw,
  // timed by sinceRedraw_.
  QTimer* redrawTimer_ = nullptr;
  QElapsedTimer sinceRedraw_;
};

}  // namespace platform::detail
