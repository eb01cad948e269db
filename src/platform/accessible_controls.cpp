// What assistive technology sees of the controls whose standard interfaces cannot tell that a
// dimmed control is read-only (or, for toggles, cannot act as a click does): toggles, rings and
// numerics. A dimmed one says so, and offers no
// action and takes no value that would change it, as the mouse and the keyboard cannot either;
// it still takes the focus.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <utility>

#include "platform/loaded_panels.h"
#include "platform/widgets.h"

namespace platform::detail {

namespace {

bool IsDimmed(const QWidget* w) {
  return w->property(kDimmedProperty).toBool();
}

QAccessible::State WithReadOnly(QAccessible::State state, bool readOnly) {
  state.readOnly = readOnly;
  return state;
}

class AccessibleNumeric : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AccessibleNumeric(NumericBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? box()->text() : QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    return WithReadOnly(QAccessibleWidget::state(), readOnly());
  }

  QVariant currentValue() const override { return box()->value(); }
  void setCurrentValue(const QVariant& value) override {
    if (!readOnly()) box()->setValue(value.toDouble());
  }
  QVariant maximumValue() const override { return box()->maximumEntry(); }
  QVariant minimumValue() const override { return box()->minimumEntry(); }
  QVariant minimumStepSize() const override { return box()->singleStep(); }

 private:
  NumericBox* box() const { return static_cast<NumericBox*>(widget()); }
  bool readOnly() const { return box()->isReadOnly() || IsDimmed(box()); }
};

class AccessibleToggle : public QAccessibleWidget {
 public:
  // A check box, as Qt presents a checkable button: a plain button's checked state does not
  // reach AT-SPI.
  explicit AccessibleToggle(QPushButton* button)
      : QAccessibleWidget(button, QAccessible::CheckBox) {}

  QString text(QAccessible::Text t) const override {
    const QString text = QAccessibleWidget::text(t);
    return t == QAccessible::Name && text.isEmpty() ? button()->text() : text;
  }
  QAccessible::State state() const override {
    QAccessible::State state = WithReadOnly(QAccessibleWidget::state(), IsDimmed(button()));
    state.checkable = true;
    state.checked = button()->isChecked();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (!IsDimmed(button())) names << pressAction() << toggleAction();
    return names;
  }
  void doAction(const QString& action) override {
    if (action == pressAction() || action == toggleAction()) {
      if (!IsDimmed(button())) button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

class AccessibleRing : public QAccessibleWidget {
 public:
  explicit AccessibleRing(QComboBox* ring) : QAccessibleWidget(ring, QAccessible::ComboBox) {}

  // Over AT-SPI a combo box tells its current item by its name alone, its label comes through the
  // labelled-by relation: so the name is the current item, as Qt's own combo boxes have it there.
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name || t == QAccessible::Value ? ring()->currentText()
                                                             : QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = WithReadOnly(QAccessibleWidget::state(), IsDimmed(ring()));
    state.expandable = true;
    state.collapsed = true;
    return state;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (!IsDimmed(ring())) names << showMenuAction();
    return names;
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      if (!IsDimmed(ring())) ring()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* ring() const { return static_cast<QComboBox*>(widget()); }
};

// A toggle always: the standard interface's "Toggle" action flips the button without clicking
// it, so the program would never hear of it. Rings and numerics only once the program has dimmed
// them (they carry the property); until then they keep their standard interfaces.
QAccessibleInterface* DimmableControls(const QString&, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  auto* button = qobject_cast<QPushButton*>(w);
  if (button != nullptr && button->isCheckable()) return new AccessibleToggle(button);
  if (!w->property(kDimmedProperty).isValid()) return nullptr;
  if (auto* box = qobject_cast<NumericBox*>(w)) return new AccessibleNumeric(box);
  if (auto* ring = qobject_cast<QComboBox*>(w)) return new AccessibleRing(ring);
  return nullptr;
}

// A group is heard by its own title. Qt's interface of a group box without an accessible name
// takes the name of the group around it, so PARAM's groups, all inside "PARAM Record", would all
// be heard as "PARAM Record".
class AccessibleGroup : public QAccessibleWidget {
 public:
  AccessibleGroup(QWidget* w, QString title)
      : QAccessibleWidget(w, QAccessible::Grouping), title_(std::move(title)) {}
  QString text(QAccessible::Text t) const override {
    const QString text = QAccessibleWidget::text(t);
    return t == QAccessible::Name && widget()->accessibleName().isEmpty() ? title_ : text;
  }

 private:
  QString title_;
};

// A group box, and a plain frame the form names (the monitor's "Measurements", ...): a screen
// reader announces the group's title on entering it.
QAccessibleInterface* Groups(const QString&, QObject* object) {
  if (auto* box = qobject_cast<QGroupBox*>(object); box != nullptr && !box->isCheckable()) {
    QString title = box->title();
    return new AccessibleGroup(box, title.remove(QLatin1Char('&')));
  }
  if (object->metaObject() != &QFrame::staticMetaObject) return nullptr;
  auto* frame = static_cast<QFrame*>(object);
  if (frame->accessibleName().isEmpty()) return nullptr;
  return new AccessibleGroup(frame, frame->accessibleName());
}

bool IsDimmableInterface(QAccessibleInterface* iface) {
  return dynamic_cast<AccessibleNumeric*>(iface) != nullptr ||
         dynamic_cast<AccessibleToggle*>(iface) != nullptr ||
         dynamic_cast<AccessibleRing*>(iface) != nullptr;
}

// Qt makes a widget's standard interface as soon as the form names the widget, long before the
// program dims it: that one is dropped, so the next question gets the interface above.
void RenewInterface(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (iface == nullptr || IsDimmableInterface(iface)) return;
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace

void InstallAccessibleControls() {
  QAccessible::installFactory(DimmableControls);
  QAccessible::installFactory(Groups);
}

void GiveToggleInterface(QWidget* toggle) {
  RenewInterface(toggle);
}

void ReportDimmed(Control& c) {
  if (c.widget.isNull()) return;
  const bool first = !c.widget->property(kDimmedProperty).isValid();
  c.widget->setProperty(kDimmedProperty, c.dimmed);
  if (first) RenewInterface(c.widget);
  QAccessible::State changed;
  changed.readOnly = true;
  QAccessibleStateChangeEvent event(c.widget.data(), changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace platform::detail
