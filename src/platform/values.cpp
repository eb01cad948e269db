// Values of controls. The program's writes never reach a callback: signals are blocked wherever
// Qt would report the change. A write that changes nothing the control shows leaves the widget
// alone: Qt would schedule a repaint all the same, and the live monitor writes every control on
// every tick while most of them keep showing what they showed.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <cmath>
#include <cstring>

#include "platform/loaded_panels.h"
#include "platform/widgets.h"

namespace platform {

using detail::Control;
using detail::FindControl;
using screen::Kind;

namespace detail {
namespace {

int FindRingValue(const QComboBox* ring, int value) {
  for (int i = 0; i < ring->count(); ++i) {
    if (ring->itemData(i).toInt() == value) return i;
  }
  return -1;
}

int SetNumber(Control& c, double value) {
  switch (c.kind) {
    case Kind::Numeric: {
      auto* box = static_cast<NumericBox*>(c.widget.data());
      // A half-typed entry is replaced even by the value the box holds.
      if (box->value() != value || box->cleanText() != box->textFromValue(value)) {
        const QSignalBlocker block(box);
        box->setValue(value);
      }
      c.lastValue = box->value();
      return 0;
    }
    case Kind::Toggle: {
      auto* button = static_cast<QAbstractButton*>(c.widget.data());
      if (button->isChecked() == (value != 0.0)) return 0;
      const QSignalBlocker block(button);
      button->setChecked(value != 0.0);
      ApplyLook(c);
      return 0;
    }
    case Kind::Ring: {
      auto* ring = static_cast<QComboBox*>(c.widget.data());
      if (value != std::trunc(value)) return kErrBadArgument;
      const int index = FindRingValue(ring, static_cast<int>(value));
      if (index < 0) return kErrBadArgument;
      if (ring->currentIndex() != index) {
        const QSignalBlocker block(ring);
        ring->setCurrentIndex(index);
      }
      c.lastIndex = index;
      return 0;
    }
    case Kind::Led:
      static_cast<Lamp*>(c.widget.data())->setOn(value != 0.0);
      return 0;
    case Kind::Slide: {
      auto* bar = static_cast<QProgressBar*>(c.widget.data());
      const int percent = static_cast<int>(value);
      if (bar->value() == percent) return 0;
      // QProgressBar repaints itself at once on every new value, in the middle of whatever
      // the program is doing. Held back, the new value is drawn with the pending drawing, so
      // a caller that sets it more often than the screen shows it pays for one paint, not
      // one per value.
      bar->setUpdatesEnabled(false);
      bar->setValue(percent);
      bar->setUpdatesEnabled(true);
      return 0;
    }
    default:
      return kErrBadArgument;
  }
}

int GetNumber(Control& c, double* value) {
  switch (c.kind) {
    case Kind::Numeric:
      *value = static_cast<NumericBox*>(c.widget.data())->value();
      return 0;
    case Kind::Toggle:
      *value = static_cast<QAbstractButton*>(c.widget.data())->isChecked() ? 1.0 : 0.0;
      return 0;
    case Kind::Ring: {
      auto* ring = static_cast<QComboBox*>(c.widget.data());
      if (ring->currentIndex() < 0) return kErrBadArgument;
      *value = ring->currentData().toInt();
      return 0;
    }
    case Kind::Led:
      *value = static_cast<Lamp*>(c.widget.data())->isOn() ? 1.0 : 0.0;
      return 0;
    case Kind::Slide:
      *value = static_cast<QProgressBar*>(c.widget.data())->value();
      return 0;
    default:
      return kErrBadArgument;
  }
}

}  // namespace
}  // namespace detail

int SetCtrlVal(int panel, int control, int value) {
  return SetCtrlVal(panel, control, static_cast<double>(value));
}

int SetCtrlVal(int panel, int control, double value) {
  Control* c = FindControl(panel, control);
  return c == nullptr ? detail::kErrNoControl : detail::SetNumber(*c, value);
}

int SetCtrlVal(int panel, int control, const char* value) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr) return detail::kErrBadArgument;
  // String controls and text messages carry bytes from the records, the controller and file
  // names: Latin-1 maps every byte to one character and back, so no byte is lost or changed
  // on the way.
  if (c->kind == Kind::String) {
    const QString text = QString::fromLatin1(value);
    auto* edit = static_cast<QLineEdit*>(c->widget.data());
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
    c->lastText = edit->text();  // the entry's length limit may have cut it
    return 0;
  }
  if (c->kind == Kind::TextMsg) {
    // What the controller or a file says is shown as it is, never read as markup.
    auto* label = static_cast<QLabel*>(c->widget.data());
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromLatin1(value));
    detail::NameByText(label, label->accessibleDescription());
    return 0;
  }
  return detail::kErrBadArgument;
}

int GetCtrlVal(int panel, int control, int* value) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr) return detail::kErrBadArgument;
  double v = 0.0;
  const int rc = detail::GetNumber(*c, &v);
  if (rc == 0) *value = static_cast<int>(v);
  return rc;
}

int GetCtrlVal(int panel, int control, double* value) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr) return detail::kErrBadArgument;
  return detail::GetNumber(*c, value);
}

int GetCtrlVal(int panel, int control, char* value, std::size_t size) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr || size == 0) return detail::kErrBadArgument;
  QByteArray bytes;
  if (c->kind == Kind::String) {
    bytes = static_cast<QLineEdit*>(c->widget.data())->text().toLatin1();
  } else if (c->kind == Kind::TextMsg) {
    bytes = static_cast<QLabel*>(c->widget.data())->text().toLatin1();
  } else {
    return detail::kErrBadArgument;
  }
  const std::size_t n = std::min<std::size_t>(bytes.size(), size - 1);
  std::memcpy(value, bytes.constData(), n);
  value[n] = '\0';
  return 0;
}

}  // namespace platform
