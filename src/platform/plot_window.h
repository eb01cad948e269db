// The window behind plot.h: a curve list, the span, pause and zoom controls, and a chart.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/plot.h"

class QChart;
class QDateTimeAxis;
class QLineSeries;
class QListWidgetItem;
class QTimer;
class QValueAxis;

namespace Ui {
class PlotWindow;
}

namespace platform::detail {

class PlotWindow : public QWidget {
  Q_OBJECT

 public:
  PlotWindow(const QString& title, const std::vector<PlotCurve>& curves);
  ~PlotWindow() override;

  void addSample(qint64 whenMs, const double* values, std::size_t count);
  void setCurveShown(int curve, bool shown);
  void setPaused(bool paused);
  void setMinutes(int minutes);
  void zoom(double factor);
  qint64 viewFrom() const { return viewFrom_; }
  qint64 viewTo() const { return viewTo_; }
  int pointCount(int curve) const;
  int curveCount() const { return static_cast<int>(series_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void onItemChanged(QListWidgetItem* item);
  void onPauseToggled(bool paused);
  void followLatest();
  void scheduleRedraw();
  void redraw();
  void fillSeries(int curve);
  void dropOldSamples();
  void updateAxes();

  std::unique_ptr<Ui::PlotWindow> form_;
  QChart* chart_ = nullptr;
  QDateTimeAxis* timeAxis_ = nullptr;
  QValueAxis* valueAxis_ = nullptr;
  std::vector<QLineSeries*> series_;
  std::vector<bool> shown_;
  std::deque<qint64> times_;
  std::vector<std::deque<double>> values_;
  qint64 spanMs_;
  bool paused_ = false;
  qint64 viewFrom_ = 0;
  qint64 viewTo_ = 0;
  QTimer* redrawTimer_ = nullptr;
  QElapsedTimer sinceRedraw_;
};

}  // namespace platform::detail
