#include "platform/plot_window.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidgetItem>
#include <QPalette>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/plot_axes.h"
#include "ui_plot_window.h"

namespace platform::detail {

namespace {

constexpr qint64 kMsPerMinute = qint64{60} * 1000;
constexpr qint64 kMinSpanMs = qint64{5} * 1000;  // the narrowest zoom: a dozen samples still show
constexpr qint64 kKeptMs = kPlotMaxMinutes * kMsPerMinute;
// Each redraw moves the time axis, which makes the chart lay out its axes, set their labels and
// repaint the whole plot: the newest samples reach the view at most every two seconds, about two
// pixels of the default ten minutes.
constexpr int kRedrawMs = 2000;
constexpr int kLightnessOfDark = 128;
// Samples denser than this are drawn by the lowest and highest of each bucket of it.
constexpr qreal kPixelsPerBucket = 4;
constexpr qreal kNarrowestPlot = 400;  // assumed while the chart is not laid out yet

bool DesktopIsDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < kLightnessOfDark;
}

}  // namespace

PlotWindow::PlotWindow(const QString& title, const std::vector<PlotCurve>& curves,
                       PlotDataFormat format, const PlotFiles& files)
    : form_(std::make_unique<Ui::PlotWindow>()),
      curves_(curves),
      format_(format),
      files_(files),
      samples_(curves.size(), kKeptMs),
      spanMs_(kPlotDefaultMinutes * kMsPerMinute) {
  form_->setupUi(this);
  setWindowTitle(title);
  form_->spanMinutes->setRange(1, kPlotMaxMinutes);
  form_->spanMinutes->setValue(kPlotDefaultMinutes);
  form_->saveDataButton->setVisible(format_ != nullptr);

  chart_ = new QChart;
  chart_->setTheme(DesktopIsDark(palette()) ? QChart::ChartThemeDark : QChart::ChartThemeLight);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  timeAxis_ = new QDateTimeAxis(chart_);
  timeAxis_->setFormat(QStringLiteral("HH:mm:ss"));
  timeAxis_->setTitleText(tr("Time"));
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  axes_ = std::make_unique<PlotAxes>(chart_, curves_);
  addCurves();
  cursor_ = std::make_unique<PlotCursor>(chart_, timeAxis_->labelsColor(), form_->cursorReadout);
  followLatest();
  for (std::size_t i = 0; i < curves.size(); ++i)
    if (curves[i].shown) setCurveShown(static_cast<int>(i), true);
  form_->chartView->setChart(chart_);
  form_->chartView->setRenderHint(QPainter::Antialiasing);
  form_->chartView->installEventFilter(this);
  form_->chartView->viewport()->installEventFilter(this);
  redrawTimer_ = new QTimer(this);
  redrawTimer_->setSingleShot(true);
  connect(redrawTimer_, &QTimer::timeout, this, &PlotWindow::redraw);
  // The buckets and the cursor follow the plot's width; queued, as the chart is laying out then.
  connect(chart_, &QChart::plotAreaChanged, this, &PlotWindow::followPlotArea,
          Qt::QueuedConnection);

  connect(form_->curveList, &QListWidget::itemChanged, this, &PlotWindow::onItemChanged);
  connect(form_->pauseButton, &QPushButton::toggled, this, &PlotWindow::onPauseToggled);
  connect(form_->spanMinutes, &QSpinBox::valueChanged, this, &PlotWindow::setMinutes);
  connect(form_->zoomInButton, &QPushButton::clicked, this, [this] { zoom(0.5); });
  connect(form_->zoomOutButton, &QPushButton::clicked, this, [this] { zoom(2.0); });
  connect(form_->saveImageButton, &QPushButton::clicked, this,
          [this] { files_.saveImage(form_->chartView); });
  connect(form_->saveDataButton, &QPushButton::clicked, this,
          [this] { files_.saveData(shownSpan(), format_); });
  redraw();
}

PlotWindow::~PlotWindow() = default;

// Every curve is in the chart from the start and only shown or hidden: a series added to a chart
// that is already in its view leaves the time axis without labels and grid.
void PlotWindow::addCurves() {
  for (std::size_t i = 0; i < curves_.size(); ++i) {
    const QString name = QString::fromStdString(curves_[i].name);
    auto* series = new QLineSeries;
    series->setName(name);
    chart_->addSeries(series);
    series->attachAxis(timeAxis_);
    series->attachAxis(axes_->axisOf(i));
    series->setVisible(false);
    chart_->legend()->markers(series).constFirst()->setVisible(false);
    series_.emplace_back(series, i);
    auto* item = new QListWidgetItem(name, form_->curveList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void PlotWindow::addSample(qint64 whenMs, const double* values, std::size_t count) {
  samples_.add(whenMs, values, count);
  if (!paused_ && isVisible()) scheduleRedraw();
}

void PlotWindow::setCurveShown(int curve, bool shown) {
  if (curve < 0 || curve >= curveCount() || series_[curve].shown() == shown) return;
  QListWidgetItem* item = form_->curveList->item(curve);
  if ((item->checkState() == Qt::Checked) != shown) {
    const QSignalBlocker block(form_->curveList);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
  }
  series_[curve].setShown(shown);
  chart_->legend()->markers(series_[curve].series()).constFirst()->setVisible(shown);
  drawCurves();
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
  if (curve < 0 || curve >= curveCount() || !series_[curve].shown()) return 0;
  return series_[curve].series()->count();
}

bool PlotWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_->chartView && event->type() == QEvent::KeyPress)
    return moveCursor(*static_cast<QKeyEvent*>(event)) || QWidget::eventFilter(watched, event);
  if (watched != form_->chartView->viewport()) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::Wheel) {
    const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (steps != 0) zoom(steps > 0 ? 0.5 : 2.0);
    return true;
  }
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (press || event->type() == QEvent::MouseMove) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!(mouse->buttons() & Qt::LeftButton)) return false;
    if (press) form_->chartView->setFocus(Qt::MouseFocusReason);
    placeCursorAt(mouse->position().toPoint());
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
  viewTo_ = samples_.empty() ? QDateTime::currentMSecsSinceEpoch() : samples_.latestTime();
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
  drawCurves();
}

// The chart tells of its plot area after every layout, which each move of the time axis brings,
// whether the area moved or not: the curves are drawn again only when it did.
void PlotWindow::followPlotArea() {
  if (chart_->plotArea() != drawnArea_) drawCurves();
}

// The axes move while the series are empty: the chart then works each curve out once, as it
// takes its points, rather than once more for every axis that moved.
void PlotWindow::drawCurves() {
  drawnArea_ = chart_->plotArea();
  const SampleRange inView = samples_.within(viewFrom_, viewTo_);
  const qreal width =
      chart_->plotArea().width() >= 1 ? chart_->plotArea().width() : form_->chartView->width();
  const qint64 buckets = std::max<qint64>(1, static_cast<qint64>(width / kPixelsPerBucket));
  const qint64 bucketMs = std::max<qint64>(1, (viewTo_ - viewFrom_) / buckets);
  for (PlotSeries& series : series_) {
    if (!series.shown()) continue;
    series.take(samples_, inView, bucketMs, buckets);
    series.withdraw();
  }
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(viewFrom_),
                      QDateTime::fromMSecsSinceEpoch(viewTo_));
  axes_->fit(series_);
  for (PlotSeries& series : series_)
    if (series.shown()) series.present();
  showCursor();
}

TimeView PlotWindow::timeView() const {
  return {viewFrom_, viewTo_, chart_->plotArea()};
}

void PlotWindow::placeCursorAt(QPoint viewportPosition) {
  const QPointF inChart = chart_->mapFromScene(form_->chartView->mapToScene(viewportPosition));
  const TimeView view = timeView();
  const qint64 when = std::clamp(view.timeAt(inChart.x()), viewFrom_, viewTo_);
  cursor_->place(samples_.nearest(when));
  showCursor();
}

// Left and Right step one sample, Home and End go to the first and last sample in view; the
// first key places the cursor on the latest sample in view.
bool PlotWindow::moveCursor(const QKeyEvent& key) {
  const SampleRange inView = samples_.within(viewFrom_, viewTo_);
  const SampleRange kept = samples_.kept();
  if (inView.size() == 0) return false;
  const qint64 at = cursor_->sample();
  qint64 to = at;
  switch (key.key()) {
    case Qt::Key_Left:
      to = at < 0 ? inView.last - 1 : std::max(at - 1, kept.first);
      break;
    case Qt::Key_Right:
      to = at < 0 ? inView.last - 1 : std::min(at + 1, kept.last - 1);
      break;
    case Qt::Key_Home:
      to = inView.first;
      break;
    case Qt::Key_End:
      to = inView.last - 1;
      break;
    default:
      return false;
  }
  cursor_->place(to);
  showCursor();
  return true;
}

void PlotWindow::showCursor() {
  cursor_->show(samples_, curves_, series_, timeView());
}

PlotSpan PlotWindow::shownSpan() const {
  PlotSpan span;
  for (int c = 0; c < curveCount(); ++c)
    if (series_[c].shown()) span.curves.push_back(c);
  const SampleRange inView = samples_.within(viewFrom_, viewTo_);
  for (qint64 sample = inView.first; sample < inView.last; ++sample) {
    span.timesMs.push_back(samples_.time(sample));
    std::vector<double>& row = span.values.emplace_back();
    for (const int c : span.curves)
      row.push_back(samples_.value(static_cast<std::size_t>(c), sample));
  }
  return span;
}

}  // namespace platform::detail
