#include "platform/control_events.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include "platform/table_cells.h"
#include "platform/widgets.h"

namespace platform::detail {

using screen::Kind;

int FireControl(const Panel& panel, const Control& c, int event, int data1, int data2) {
  if (c.callback == nullptr) return 0;
  return c.callback(panel.handle, c.id, event, nullptr, data1, data2);
}

ControlEvents::ControlEvents(Panel& panel, QObject* parent) : QObject(parent), panel_(panel) {}

void ControlEvents::attach(Control& c) {
  QWidget* w = c.widget;
  // The program's right-click handling replaces the built-in context menus.
  w->setContextMenuPolicy(Qt::PreventContextMenu);
  owners_.insert(w, c.id);
  w->installEventFilter(this);
  for (QWidget* inner : w->findChildren<QWidget*>()) {
    inner->setContextMenuPolicy(Qt::PreventContextMenu);
    owners_.insert(inner, c.id);
    inner->installEventFilter(this);
  }
  connectCommit(c);
  refuseChangesWhileDimmed(c);
}

int ControlEvents::fire(Control& c, int event, int data1, int data2) {
  return FireControl(panel_, c, event, data1, data2);
}

void ControlEvents::connectCommit(Control& c) {
  const int id = c.id;
  switch (c.kind) {
    case Kind::Button:
      connect(static_cast<QPushButton*>(c.widget.data()), &QPushButton::clicked, this,
              [this, id] { fire(panel_.controls.at(id), EVENT_COMMIT); });
      break;
    case Kind::Toggle:
      connect(static_cast<QAbstractButton*>(c.widget.data()), &QAbstractButton::clicked, this,
              [this, id] {
                Control& t = panel_.controls.at(id);
                if (t.dimmed) return;
                ApplyLook(t);
                fire(t, EVENT_COMMIT);
              });
      break;
    case Kind::Ring:
      connect(static_cast<QComboBox*>(c.widget.data()), &QComboBox::activated, this, [this, id] {
        Control& r = panel_.controls.at(id);
        if (!r.dimmed) fire(r, EVENT_COMMIT);
      });
      break;
    case Kind::Numeric:
      connect(static_cast<NumericBox*>(c.widget.data()), &QAbstractSpinBox::editingFinished, this,
              [this, id] { commitNumeric(id); });
      break;
    case Kind::String:
      connect(static_cast<QLineEdit*>(c.widget.data()), &QLineEdit::editingFinished, this,
              [this, id] { commitString(id); });
      // textEdited comes from the operator only, never from SetCtrlVal.
      connect(static_cast<QLineEdit*>(c.widget.data()), &QLineEdit::textEdited, this,
              [this, id] { fire(panel_.controls.at(id), EVENT_VAL_CHANGED); });
      break;
    case Kind::Table:
      connect(static_cast<QTableWidget*>(c.widget.data()), &QTableWidget::itemChanged, this,
              [this, id](QTableWidgetItem* item) {
                Control& t = panel_.controls.at(id);
                if (AcceptCellEdit(t, item)) fire(t, EVENT_COMMIT, item->row() + 1, 1);
              });
      break;
    default:
      break;
  }
}

// When `changed` reports a change of the control's widget while the control is dimmed, `putBack`
// restores what the widget showed, without a change signal.
template <typename Widget, typename Signal, typename PutBack>
void ControlEvents::putBackWhileDimmed(const Control& c, Signal changed, PutBack putBack) {
  const int id = c.id;
  connect(static_cast<Widget*>(c.widget.data()), changed, this, [this, id, putBack] {
    const Control& d = panel_.controls.at(id);
    if (!d.dimmed) return;
    auto* widget = static_cast<Widget*>(d.widget.data());
    const QSignalBlocker block(widget);
    putBack(*widget, d);
  });
}

// The program writes with the change signals blocked, so a change reported here came from
// elsewhere: the operator, or assistive technology acting for the operator through the
// accessibility interface. A dimmed control takes none of them back into its value.
void ControlEvents::refuseChangesWhileDimmed(Control& c) {
  switch (c.kind) {
    case Kind::Numeric:
      putBackWhileDimmed<NumericBox>(
          c, &QDoubleSpinBox::valueChanged,
          [](NumericBox& box, const Control& n) { box.setValue(n.lastValue); });
      break;
    case Kind::String:
      putBackWhileDimmed<QLineEdit>(
          c, &QLineEdit::textChanged,
          [](QLineEdit& edit, const Control& t) { edit.setText(t.lastText); });
      break;
    case Kind::Toggle:
      // Toggled once, the button goes back by toggling again.
      putBackWhileDimmed<QAbstractButton>(
          c, &QAbstractButton::toggled,
          [](QAbstractButton& button, const Control&) { button.setChecked(!button.isChecked()); });
      break;
    case Kind::Ring:
      c.lastIndex = static_cast<QComboBox*>(c.widget.data())->currentIndex();
      putBackWhileDimmed<QComboBox>(
          c, &QComboBox::currentIndexChanged,
          [](QComboBox& ring, const Control& r) { ring.setCurrentIndex(r.lastIndex); });
      break;
    default:
      break;
  }
}

void ControlEvents::commitNumeric(int id) {
  Control& c = panel_.controls.at(id);
  auto* box = static_cast<NumericBox*>(c.widget.data());
  if (c.dimmed || box->isReadOnly()) return;
  double v = box->value();
  // The operator's entry is coerced into the control's range; the program's values are not.
  const double clamped = std::clamp(v, box->minimumEntry(), box->maximumEntry());
  if (clamped != v) {
    const QSignalBlocker block(box);
    box->setValue(clamped);
    v = clamped;
  }
  if (v == c.lastValue) return;
  c.lastValue = v;
  fire(c, EVENT_COMMIT);
}

void ControlEvents::commitString(int id) {
  Control& c = panel_.controls.at(id);
  auto* edit = static_cast<QLineEdit*>(c.widget.data());
  if (c.dimmed || edit->isReadOnly() || edit->text() == c.lastText) return;
  c.lastText = edit->text();
  fire(c, EVENT_COMMIT);
}

bool ControlEvents::rightButton(Control& c, QEvent* event) {
  const auto* me = static_cast<QMouseEvent*>(event);
  if (me->button() != Qt::RightButton) return false;
  if (event->type() == QEvent::MouseButtonRelease) return true;
  const QPoint at = c.widget->mapFromGlobal(me->globalPosition().toPoint());
  const int kind =
      event->type() == QEvent::MouseButtonDblClick ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK;
  fire(c, kind, at.y(), at.x());
  // Right presses never reach the widgets: they have no built-in use on these controls, and
  // letting one through would reach the parent a second time.
  return true;
}

// Enter and Escape in a string control go to its callback first, which may keep them from the
// control.
bool ControlEvents::stringKey(Control& c, QEvent* event) {
  if (c.kind != Kind::String || c.dimmed) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  int vkey = 0;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    vkey = VAL_ENTER_VKEY;
  } else if (key == Qt::Key_Escape) {
    vkey = VAL_ESC_VKEY;
  } else {
    return false;
  }
  if (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier) vkey |= VAL_SHIFT_MODIFIER;
  return fire(c, EVENT_KEYPRESS, vkey) != 0;
}

bool ControlEvents::swallowWhileDimmed(Control& c, QEvent* event) {
  if (!c.dimmed) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A dimmed control still takes the focus, but a click must not change it.
      if (c.kind != Kind::Table && c.kind != Kind::String && c.kind != Kind::Numeric) {
        c.widget->setFocus(Qt::MouseFocusReason);
        return true;
      }
      return false;
    case QEvent::MouseButtonRelease:
      return c.kind == Kind::Toggle || c.kind == Kind::Ring;
    case QEvent::Wheel:
      // A table still scrolls its own rows. Elsewhere the wheel must not step the value, but
      // passes on to the panel, so a dimmed panel scrolls under the mouse like any other.
      if (c.kind == Kind::Table) return false;
      QCoreApplication::sendEvent(panel_.scroll->verticalScrollBar(), event);
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
      // Arrow keys may move within a table (its editing is off), never change a value elsewhere.
      return c.kind != Kind::Table;
    }
    default:
      return false;
  }
}

// Only the operator's input and the focus concern a control here. Every other event (a paint, a
// polish, a change of style, each of hundreds at a time) passes before any look-up.
bool ControlEvents::Concerns(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::FocusIn:
      return true;
    default:
      return false;
  }
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
  if (!Concerns(event->type())) return false;
  const auto owner = owners_.constFind(watched);
  if (owner == owners_.constEnd()) return false;
  auto found = panel_.controls.find(owner.value());
  if (found == panel_.controls.end()) return false;
  Control& c = found->second;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      if (rightButton(c, event)) return true;
      break;
    case QEvent::KeyPress:
      if (stringKey(c, event)) return true;
      break;
    case QEvent::FocusIn:
      // With a focus proxy (the spin box's editor) the proxy receives the focus, not the control.
      if (watched == (c.widget->focusProxy() ? c.widget->focusProxy() : c.widget.data())) {
        fire(c, EVENT_GOT_FOCUS);
      }
      return false;
    default:
      break;
  }
  return swallowWhileDimmed(c, event);
}

}  // namespace platform::detail

namespace platform {

int SetActiveCtrl(int panel, int control) {
  detail::Control* c = detail::FindControl(panel, control);
  if (c == nullptr || c->widget.isNull()) return detail::kErrNoControl;
  c->widget->setFocus(Qt::OtherFocusReason);
  return 0;
}

}  // namespace platform
