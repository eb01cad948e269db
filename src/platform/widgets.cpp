#include "platform/widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <bit>
#include <cmath>

namespace platform::detail {

namespace {
// Far beyond any value the controller can hold, so that the spin box never clamps a value the
// program sets; the operator's range is enforced separately.
constexpr double kWideRange = 1e12;
// Digits the spin box keeps internally; the shown precision is separate.
constexpr int kInternalDecimals = 9;
constexpr int kLampDiameter = 14;
constexpr int kLampGap = 6;
}  // namespace

NumericBox::NumericBox(QWidget* parent) : QDoubleSpinBox(parent) {
  setLocale(QLocale::c());
  setDecimals(kInternalDecimals);
  setRange(-kWideRange, kWideRange);
  setKeyboardTracking(false);
  setAccelerated(true);
}

void NumericBox::setPrecision(int digits) {
  digits = std::clamp(digits, 0, kInternalDecimals);
  const QString shown = textFromValue(value());
  // The program sets the same format again and again; only a change is worth a new layout.
  if (digits == precision_ && lineEdit()->text() == shown) return;
  precision_ = digits;
  setSingleStep(std::pow(10.0, -precision_));
  // The shown text follows the new precision at once. The editor must not report it as typed,
  // or leaving the control would read the rounded text back as a new value.
  const QSignalBlocker block(lineEdit());
  lineEdit()->setText(textFromValue(value()));
  updateGeometry();
}

void NumericBox::setEntryRange(double min, double max) {
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  updateGeometry();
}

QString NumericBox::textFromValue(double value) const {
  // The panel asks again and again for the text of the value a box holds (a scatter compares it
  // with the text shown), so the last text made is kept. The value is matched bit for bit: -0.0
  // and 0.0 read differently.
  const Formatted key{std::bit_cast<std::uint64_t>(value), precision_};
  if (lastText_.has_value() && lastText_->first == key) return lastText_->second;
  lastText_.emplace(key, QLocale::c().toString(value, 'f', precision_));
  return lastText_->second;
}

QSize NumericBox::sizeHint() const {
  ensurePolished();
  HintInputs inputs{precision_,      min_,       max_,   prefix() + suffix(),
                    buttonSymbols(), hasFrame(), font(), style()};
  if (hint_.has_value() && hint_->first == inputs) return hint_->second;
  const QFontMetrics fm(font());
  int w = std::max(fm.horizontalAdvance(textFromValue(min_)),
                   fm.horizontalAdvance(textFromValue(max_)));
  w = std::max(w, fm.horizontalAdvance(QStringLiteral("00000")));
  w += fm.horizontalAdvance(prefix() + suffix()) + 2;
  QStyleOptionSpinBox opt;
  initStyleOption(&opt);
  const QSize content(w + 4, fm.height() + 4);
  const QSize hint = style()->sizeFromContents(QStyle::CT_SpinBox, &opt, content, this);
  hint_.emplace(std::move(inputs), hint);
  return hint;
}

QSize NumericBox::minimumSizeHint() const {
  return sizeHint();
}

void NameByText(QLabel* label, const QString& formName) {
  label->setAccessibleDescription(formName);
  label->setAccessibleName(label->text().isEmpty() ? formName : label->text());
}

namespace {

// A screen reader hears a lamp as an indicator: its name, and its state as "checked" (and the
// value "on" or "off").
class LampAccessible : public QAccessibleWidget {
 public:
  explicit LampAccessible(Lamp* lamp) : QAccessibleWidget(lamp, QAccessible::Indicator) {}

  QString text(QAccessible::Text t) const override {
    const auto* lamp = static_cast<const Lamp*>(widget());
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return lamp->text();
    if (t == QAccessible::Value) return StateText(lamp);
    // Some readers speak an indicator's name and skip its value; the description carries both.
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
      return text(QAccessible::Name) + QStringLiteral(": ") + StateText(lamp);
    return QAccessibleWidget::text(t);
  }

  static QString StateText(const Lamp* lamp) {
    return lamp->isOn() ? QStringLiteral("on") : QStringLiteral("off");
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = static_cast<const Lamp*>(widget())->isOn();
    return s;
  }
};

QAccessibleInterface* LampAccessibleFactory(const QString&, QObject* object) {
  auto* lamp = qobject_cast<Lamp*>(object);
  return lamp != nullptr ? new LampAccessible(lamp) : nullptr;
}

}  // namespace

void GiveKeyShortcut(QAbstractButton* button) {
  const QString keys = button->property("keyShortcut").toString();
  if (keys.isEmpty()) return;
  auto* shortcut = new QShortcut(QKeySequence(keys), button);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->animateClick(); });
}

Lamp::Lamp(QWidget* parent) : QWidget(parent) {
  static const bool accessible = (QAccessible::installFactory(LampAccessibleFactory), true);
  (void)accessible;
  // A tab stop like every control, so a keyboard and a screen reader can reach its state.
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Lamp::setText(const QString& text) {
  text_ = text;
  updateGeometry();
  update();
}

void Lamp::setOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  update();
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
  QAccessibleEvent description(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&description);
}

void Lamp::setOnColor(const QColor& color) {
  onColor_ = color;
  update();
}

void Lamp::setOffColor(const QColor& color) {
  offColor_ = color;
  update();
}

QSize Lamp::sizeHint() const {
  const QFontMetrics fm(font());
  const int textWidth = text_.isEmpty() ? 0 : kLampGap + fm.horizontalAdvance(text_);
  return {kLampDiameter + textWidth + 2, std::max(kLampDiameter, fm.height()) + 2};
}

void Lamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int top = (height() - kLampDiameter) / 2;
  const QRectF lamp(1, top, kLampDiameter, kLampDiameter);
  QColor face = on_ ? onColor_ : offColor_;
  if (!isEnabled()) face = face.lighter(150);
  // The rim is halfway between the text and the window, so an unlit lamp stands out from the
  // window in a light scheme and in a dark one.
  const QColor text = palette().color(QPalette::WindowText);
  const QColor window = palette().color(QPalette::Window);
  p.setPen(QPen(QColor((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                       (text.blue() + window.blue()) / 2),
                1));
  p.setBrush(face);
  p.drawEllipse(lamp);
  if (on_) {  // a small highlight so a lit lamp reads as lit even in grey print
    p.setPen(Qt::NoPen);
    p.setBrush(face.lighter(160));
    p.drawEllipse(QRectF(lamp.left() + 3, lamp.top() + 3, 4, 4));
  }
  if (!text_.isEmpty()) {
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect textRect(kLampDiameter + kLampGap + 1, 0, width() - kLampDiameter - kLampGap - 1,
                         height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text_);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
}

}  // namespace platform::detail

namespace platform::detail {

PanelScroll::PanelScroll(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::NoFocus);
}

QSize PanelScroll::sizeHint() const {
  if (widget() == nullptr) return QScrollArea::sizeHint();
  const QSize content = widget()->sizeHint();
  const int frame = 2 * frameWidth();
  return {content.width() + frame + verticalScrollBar()->sizeHint().width(),
          content.height() + frame};
}

OwnPlace::OwnPlace(QWidget* control) : control_(control), hints_(ControlHints()) {
  setSizePolicy(hints_.policy);
}

void OwnPlace::Give(QWidget* control) {
  QWidget* parent = control->parentWidget();
  if (parent == nullptr || parent->layout() == nullptr) return;
  auto* place = new OwnPlace(control);
  QLayoutItem* item = parent->layout()->replaceWidget(control, place);
  if (item == nullptr) {
    delete place;
    return;
  }
  delete item;
  // A widget given a new parent is hidden until shown again: one the form did not hide shows
  // with its place.
  const bool formHidden =
      control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
  control->setParent(place);
  control->setVisible(!formHidden);
}

OwnPlace::Hints OwnPlace::ControlHints() const {
  return {control_->sizeHint(), control_->minimumSizeHint(), control_->sizePolicy()};
}

// The layouts around are told of the hints given here whenever they change (below).
QSize OwnPlace::sizeHint() const {
  hints_.size = control_->sizeHint();
  return hints_.size;
}

QSize OwnPlace::minimumSizeHint() const {
  hints_.minimum = control_->minimumSizeHint();
  return hints_.minimum;
}

bool OwnPlace::event(QEvent* event) {
  // The control's showing, hiding and new hints all come here as a layout request, except while
  // the place is not shown: its showing is then when to look. Only new hints concern the layouts
  // around.
  const bool lookNow = event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show;
  if (lookNow && ControlHints() != hints_) {
    hints_ = ControlHints();
    setSizePolicy(hints_.policy);
    updateGeometry();
  }
  return QWidget::event(event);
}

void OwnPlace::resizeEvent(QResizeEvent*) {
  control_->setGeometry(rect());
}

}  // namespace platform::detail
