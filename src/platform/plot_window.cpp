#include "platform/plot_window.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidgetItem>
#include <QPalette>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui_plot_window.h"

namespace platform::detail {

namespace {

constexpr qint64 kMsPerMinute = 60 * 1000;
constexpr qint64 kMinSpanMs = 5 * 1000;  // the narrowest zoom: a dozen samples still show
constexpr qint64 kKeptMs = kPlotMaxMinutes * kMsPerMinute;
constexpr double kValueMargin = 0.05;  // of the value range, above and below the curves
// Each redraw moves the time axis, which makes the chart lay out its axes, set their labels and
// repaint the whole plot: the newest samples reach the view at most every two seconds, about two
// pixels of the default ten minutes.
constexpr int kRedrawMs = 2000;
constexpr int kLightnessOfDark = 128;

bool DesktopIsDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < kLightnessOfDark;
}

}  // namespace

PlotWindow::PlotWindow(const QString& title, const std::vector<PlotCurve>& curves)
    : form_(std::make_unique<Ui::PlotWindow>()), spanMs_(kPlotDefaultMinutes * kMsPerMinute) {
  form_->setupUi(this);
  setWindowTitle(title);
  form_->spanMinutes->setRange(1, kPlotMaxMinutes);
  form_->spanMinutes->setValue(kPlotDefaultMinutes);

  chart_ = new QChart;
  chart_->setTheme(DesktopIsDark(palette()) ? QChart::ChartThemeDark : QChart::ChartThemeLight);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  timeAxis_ = new QDateTimeAxis(chart_);
  timeAxis_->setFormat(QStringLiteral("HH:mm:ss"));
  timeAxis_->setTitleText(tr("Time"));
  valueAxis_ = new QValueAxis(chart_);
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(valueAxis_, Qt::AlignLeft);

  // Every curve is in the chart from the start and only shown or hidden: a series added to a
  // chart that is already in its view leaves the time axis without labels and grid.
  for (const PlotCurve& curve : curves) {
    const QString name = QString::fromStdString(curve.name);
    auto* series = new QLineSeries;
    series->setName(name);
    chart_->addSeries(series);
    series->attachAxis(timeAxis_);
    series->attachAxis(valueAxis_);
    series->setVisible(false);
    chart_->legend()->markers(series).constFirst()->setVisible(false);
    series_.push_back(series);
    shown_.push_back(false);
    values_.emplace_back();
    auto* item = new QListWidgetItem(name, form_->curveList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  followLatest();
  for (std::size_t i = 0; i < curves.size(); ++i)
    if (curves[i].shown) setCurveShown(static_cast<int>(i), true);
  form_->chartView->setChart(chart_);
  form_->chartView->setRenderHint(QPainter::Antialiasing);
  form_->chartView->viewport()->installEventFilter(this);
  redrawTimer_ = new QTimer(this);
  redrawTimer_->setSingleShot(true);
  connect(redrawTimer_, &QTimer::timeout, this, &PlotWindow::redraw);

  connect(form_->curveList, &QListWidget::itemChanged, this, &PlotWindow::onItemChanged);
  connect(form_->pauseButton, &QPushButton::toggled, this, &PlotWindow::onPauseToggled);
  connect(form_->spanMinutes, &QSpinBox::valueChanged, this, &PlotWindow::setMinutes);
  connect(form_->zoomInButton, &QPushButton::clicked, this, [this] { zoom(0.5); });
  connect(form_->zoomOutButton, &QPushButton::clicked, this, [this] { zoom(2.0); });
  updateAxes();
}

PlotWindow::~PlotWindow() = default;

void PlotWindow::addSample(qint64 whenMs, const double* values, std::size_t count) {
  times_.push_back(whenMs);
  for (std::size_t i = 0; i < values_.size(); ++i)
    values_[i].push_back(i < count ? values[i] : std::nan(""));
  dropOldSamples();
  if (!paused_ && isVisible()) scheduleRedraw();
}

void PlotWindow::setCurveShown(int curve, bool shown) {
  if (curve < 0 || curve >= curveCount() || shown_[curve] == shown) return;
  shown_[curve] = shown;
  QListWidgetItem* item = form_->curveList->item(curve);
  if ((item->checkState() == Qt::Checked) != shown) {
    const QSignalBlocker block(form_->curveList);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
  }
  QLineSeries* series = series_[curve];
  if (shown)
    fillSeries(curve);
  else
    series->clear();
  series->setVisible(shown);
  chart_->legend()->markers(series).constFirst()->setVisible(shown);
  updateAxes();
}

void PlotWindow::setPaused(bool paused) {
  if (form_->pauseButton->isChecked() != paused) form_->pauseButton->setChecked(paused);
}

void PlotWindow::onPauseToggled(bool paused) {
  paused_ = paused;
  if (!paused_) redraw();
}

void PlotWindow::setMinutes(int minutes) {
  minutes = std::clamp(minutes, 1, kPlotMaxMinutes);
  if (form_->spanMinutes->value() != minutes) {
    form_->spanMinutes->setValue(minutes);  // comes back here through valueChanged
    return;
  }
  spanMs_ = minutes * kMsPerMinute;
  if (paused_) viewFrom_ = viewTo_ - spanMs_;
  redraw();
}

// While paused the view narrows or widens around its middle; otherwise the span that follows the
// latest sample does.
void PlotWindow::zoom(double factor) {
  const qint64 widest = form_->spanMinutes->value() * kMsPerMinute;
  const auto span = std::clamp(
      static_cast<qint64>(std::llround(static_cast<double>(viewTo_ - viewFrom_) * factor)),
      kMinSpanMs, widest);
  if (paused_) {
    const qint64 middle = viewFrom_ + (viewTo_ - viewFrom_) / 2;
    viewFrom_ = middle - span / 2;
    viewTo_ = viewFrom_ + span;
  } else {
    spanMs_ = span;
  }
  redraw();
}

int PlotWindow::pointCount(int curve) const {
  if (curve < 0 || curve >= curveCount() || !shown_[curve]) return 0;
  return series_[curve]->count();
}

bool PlotWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && watched == form_->chartView->viewport()) {
    const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (steps != 0) zoom(steps > 0 ? 0.5 : 2.0);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PlotWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  redraw();
}

void PlotWindow::onItemChanged(QListWidgetItem* item) {
  setCurveShown(form_->curveList->row(item), item->checkState() == Qt::Checked);
}

void PlotWindow::followLatest() {
  viewTo_ = times_.empty() ? QDateTime::currentMSecsSinceEpoch() : times_.back();
  viewFrom_ = viewTo_ - spanMs_;
}

void PlotWindow::scheduleRedraw() {
  if (redrawTimer_->isActive()) return;
  const qint64 sinceLast = sinceRedraw_.isValid() ? sinceRedraw_.elapsed() : kRedrawMs;
  redrawTimer_->start(static_cast<int>(std::max<qint64>(0, kRedrawMs - sinceLast)));
}

void PlotWindow::redraw() {
  redrawTimer_->stop();
  sinceRedraw_.start();
  if (!paused_) followLatest();
  for (int i = 0; i < curveCount(); ++i)
    if (shown_[i]) fillSeries(i);
  updateAxes();
}

void PlotWindow::fillSeries(int curve) {
  QList<QPointF> points;
  const auto first = std::lower_bound(times_.begin(), times_.end(), viewFrom_);
  const auto last = std::upper_bound(times_.begin(), times_.end(), viewTo_);
  points.reserve(static_cast<qsizetype>(last - first));
  for (auto t = first; t != last; ++t) {
    const double value = values_[curve][static_cast<std::size_t>(t - times_.begin())];
    points.append(QPointF(static_cast<qreal>(*t), value));
  }
  series_[curve]->replace(points);
}

void PlotWindow::dropOldSamples() {
  const qint64 oldest = times_.back() - kKeptMs;
  while (!times_.empty() && times_.front() < oldest) {
    times_.pop_front();
    for (std::deque<double>& values : values_) values.pop_front();
  }
}

// The value axis spans the samples in view of the curves drawn. Qt leaves an axis whose range
// does not change alone.
void PlotWindow::updateAxes() {
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(viewFrom_),
                      QDateTime::fromMSecsSinceEpoch(viewTo_));
  const auto first = std::lower_bound(times_.begin(), times_.end(), viewFrom_) - times_.begin();
  const auto last = std::upper_bound(times_.begin(), times_.end(), viewTo_) - times_.begin();
  double low = INFINITY;
  double high = -INFINITY;
  for (int i = 0; i < curveCount(); ++i) {
    if (!shown_[i]) continue;
    const std::deque<double>& values = values_[i];
    for (auto at = first; at != last; ++at) {
      const double value = values[static_cast<std::size_t>(at)];
      if (std::isnan(value)) continue;
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  if (low > high) {  // nothing drawn yet
    low = 0;
    high = 1;
  }
  const double margin = high > low ? (high - low) * kValueMargin : 1.0;
  valueAxis_->setRange(low - margin, high + margin);
}

}  // namespace platform::detail
