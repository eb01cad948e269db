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
#include <cmath>

#include "platform/loaded_panels.h"
#include "platform/widgets.h"

namespace platform::detail {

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

// Relative luminance of a colour, as contrast ratios between text and background use it.
double Luminance(const QColor& c) {
  const auto channel = [](int value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a) + 0.05;
  const double lb = Luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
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
  const QColor face = on ? c.onColor : c.offColor;
  SetRoles(pal, {QPalette::Button}, face);
  SetRoles(pal, {QPalette::ButtonText}, Legible(c.dimmed ? DimmedText() : c.textColor, face));
}

// A placeholder says what to type; it is meant to look fainter than a value, not to vanish. It is
// drawn closer to the text colour until it reads at the contrast asked of body text.
constexpr double kPlaceholderContrast = 4.5;

QColor ReadablePlaceholder(const QColor& placeholder, const QColor& text, const QColor& base) {
  QColor shown = placeholder;
  for (double toText = 0.1; Contrast(shown, base) < kPlaceholderContrast && toText <= 1.0;
       toText += 0.1) {
    const auto mix = [toText](int from, int to) {
      return static_cast<int>(std::lround(from + (to - from) * toText));
    };
    shown = QColor(mix(placeholder.red(), text.red()), mix(placeholder.green(), text.green()),
                   mix(placeholder.blue(), text.blue()));
  }
  return shown;
}

void ApplyEntry(Control& c, QPalette& pal) {
  SetRoles(pal, {QPalette::Base}, c.bgColor);
  SetRoles(pal, {QPalette::Text}, Legible(c.dimmed ? DimmedText() : c.textColor, c.bgColor));
  SetRoles(pal, {QPalette::PlaceholderText},
           ReadablePlaceholder(QApplication::palette().color(QPalette::PlaceholderText),
                               pal.color(QPalette::Text), c.bgColor));
  const bool readOnly = c.dimmed || c.formReadOnly;
  if (auto* box = qobject_cast<NumericBox*>(c.widget)) box->setReadOnly(readOnly);
  if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) edit->setReadOnly(readOnly);
}

void ApplyTable(Control& c, QPalette& pal) {
  auto* table = static_cast<QTableWidget*>(c.widget.data());
  SetRoles(pal, {QPalette::Base}, c.bgColor);
  SetRoles(pal, {QPalette::Text}, Legible(c.dimmed ? DimmedText() : c.textColor, c.bgColor));
  const auto triggers =
      c.dimmed || c.formReadOnly
          ? QAbstractItemView::NoEditTriggers
          : QAbstractItemView::EditTriggers(table->property("formEditTriggers").toInt());
  table->setEditTriggers(triggers);
}

}  // namespace

// The colours the program sets (the bypass colours, the link's green face) are light ones; the
// text over them is the scheme's, which on a dark desktop is light as well. Text that would not
// stand out from its background is drawn black or white instead, whichever stands out more; the
// colour the program set is still the one it reads back.
constexpr double kLegibleContrast = 3.0;

QColor Legible(const QColor& text, const QColor& background) {
  if (Contrast(text, background) >= kLegibleContrast) return text;
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  return Contrast(black, background) >= Contrast(white, background) ? black : white;
}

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
      SetRoles(pal, {QPalette::Text, QPalette::ButtonText},
               Legible(c.dimmed ? DimmedText() : c.textColor, c.bgColor));
      break;
    case Kind::Table:
      ApplyTable(c, pal);
      break;
    case Kind::Button:
      SetRoles(pal, {QPalette::ButtonText}, Legible(c.textColor, pal.color(QPalette::Button)));
      c.widget->setEnabled(!c.dimmed);
      break;
    case Kind::TextMsg:
      SetRoles(pal, {QPalette::WindowText},
               Legible(c.dimmed ? DimmedText() : c.textColor, pal.color(QPalette::Window)));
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

}  // namespace platform::detail
