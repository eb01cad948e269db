// Colours and the dimmed look of controls. The colours the program sets are kept with the control
// and read back exactly; the palette is derived from them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTableWidget>

#include "platform/panels.h"
#include "platform/widgets.h"

namespace ui::detail {

using screen::Kind;

namespace {

// Halfway between the normal and the disabled text: a dimmed value is still read by the
// technician (the parameter panel shows every value dimmed), so it must stay legible.
QColor DimmedText() {
  const QPalette pal = QApplication::palette();
  const QColor a = pal.color(QPalette::Active, QPalette::Text);
  const QColor b = pal.color(QPalette::Disabled, QPalette::Text);
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

QColor ColorProperty(const QWidget* w, const char* name, const QColor& fallback) {
  const QVariant v = w->property(name);
  return v.canConvert<QColor>() && v.value<QColor>().isValid() ? v.value<QColor>() : fallback;
}

void SetRoles(QPalette& pal, std::initializer_list<QPalette::ColorRole> roles,
              const QColor& color) {
  for (const QPalette::ColorRole role : roles) {
    pal.setColor(QPalette::Active, role, color);
    pal.setColor(QPalette::Inactive, role, color);
  }
}

void ApplyToggle(Control& c, QPalette& pal) {
  auto* button = static_cast<QAbstractButton*>(c.widget.data());
  const bool on = button->isChecked();
  // A check box keeps its one text; a toggle button shows the text of its state.
  const QVariant text = button->property(on ? "onText" : "offText");
  if (text.isValid()) button->setText(text.toString());
  SetRoles(pal, {QPalette::Button}, on ? c.onColor : c.offColor);
  SetRoles(pal, {QPalette::ButtonText}, c.dimmed ? DimmedText() : c.textColor);
}

void ApplyEntry(Control& c, QPalette& pal) {
  SetRoles(pal, {QPalette::Base}, c.bgColor);
  SetRoles(pal, {QPalette::Text}, c.dimmed ? DimmedText() : c.textColor);
  const bool readOnly = c.dimmed || c.formReadOnly;
  if (auto* box = qobject_cast<NumericBox*>(c.widget)) box->setReadOnly(readOnly);
  if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) edit->setReadOnly(readOnly);
}

void ApplyTable(Control& c, QPalette& pal) {
  auto* table = static_cast<QTableWidget*>(c.widget.data());
  SetRoles(pal, {QPalette::Base}, c.bgColor);
  SetRoles(pal, {QPalette::Text}, c.dimmed ? DimmedText() : c.textColor);
  const auto triggers =
      c.dimmed || c.formReadOnly
          ? QAbstractItemView::NoEditTriggers
          : QAbstractItemView::EditTriggers(table->property("formEditTriggers").toInt());
  table->setEditTriggers(triggers);
}

}  // namespace

// The colours go to the widget as one new palette, and only when they change it: every palette
// set is passed on to all the widgets inside (a table has a dozen). A control starts with the
// colours it already has, so its first look sets none.
void ApplyLook(Control& c) {
  if (c.widget.isNull()) return;
  QPalette pal = c.widget->palette();
  switch (c.kind) {
    case Kind::Toggle:
      ApplyToggle(c, pal);
      break;
    case Kind::Numeric:
    case Kind::String:
      ApplyEntry(c, pal);
      break;
    case Kind::Ring:
      SetRoles(pal, {QPalette::Base, QPalette::Button}, c.bgColor);
      SetRoles(pal, {QPalette::Text, QPalette::ButtonText}, c.dimmed ? DimmedText() : c.textColor);
      break;
    case Kind::Table:
      ApplyTable(c, pal);
      break;
    case Kind::Button:
      SetRoles(pal, {QPalette::ButtonText}, c.textColor);
      c.widget->setEnabled(!c.dimmed);
      break;
    case Kind::TextMsg:
      SetRoles(pal, {QPalette::WindowText}, c.dimmed ? DimmedText() : c.textColor);
      break;
    case Kind::Led: {
      auto* lamp = static_cast<Lamp*>(c.widget.data());
      lamp->setOnColor(c.onColor);
      lamp->setOffColor(c.offColor);
      lamp->setEnabled(!c.dimmed);
      return;
    }
    default:
      c.widget->setEnabled(!c.dimmed);
      return;
  }
  if (pal != c.widget->palette()) c.widget->setPalette(pal);
}

void ReadDefaultLook(Control& c) {
  const QWidget* w = c.widget;
  const QPalette pal = w->palette();
  switch (c.kind) {
    case Kind::Toggle:
    case Kind::Button:
      c.textColor = pal.color(QPalette::ButtonText);
      c.bgColor = pal.color(QPalette::Button);
      c.offColor = ColorProperty(w, "offColor", pal.color(QPalette::Button));
      c.onColor = ColorProperty(w, "onColor", pal.color(QPalette::Button));
      break;
    case Kind::Ring:
      // A closed combo box is drawn as a button face.
      c.textColor = pal.color(QPalette::ButtonText);
      c.bgColor = pal.color(QPalette::Button);
      break;
    case Kind::Led: {
      const auto* lamp = static_cast<const Lamp*>(w);
      c.onColor = lamp->onColor();
      c.offColor = lamp->offColor();
      c.textColor = pal.color(QPalette::WindowText);
      c.bgColor = pal.color(QPalette::Window);
      break;
    }
    case Kind::TextMsg:
    case Kind::Picture:
    case Kind::Slide:
    case Kind::Timer:
      c.textColor = pal.color(QPalette::WindowText);
      c.bgColor = pal.color(QPalette::Window);
      break;
    default:
      c.textColor = pal.color(QPalette::Text);
      c.bgColor = pal.color(QPalette::Base);
      break;
  }
}

}  // namespace ui::detail
