// Attributes of controls: visibility, dimming, colours, numeric format, entry length, the timer.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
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

constexpr double kMillisecondsPerSecond = 1000.0;

QColor ToColor(int rgb) {
  return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
}
int FromColor(const QColor& color) {
  return static_cast<int>(color.rgb() & 0xFFFFFFu);
}

void SetVisible(Control& c, bool visible) {
  if (c.kind == Kind::Timer) return;  // the placeholder of a timer is never shown
  c.widget->setVisible(visible);
  if (!c.label.isNull()) c.label->setVisible(visible);
}

// A new text lays out the toggle's whole panel again, and its window repaints everything around
// it. A toggle whose on text changes while it runs (a counter) therefore keeps a fixed size: the
// size it has, widened when a text no longer fits and never narrowed, so that a text that fits
// repaints the toggle alone.
void KeepToggleSize(QWidget* toggle) {
  if (!toggle->isVisible()) return;  // not laid out yet: its size means nothing
  const QSize fitting = toggle->sizeHint().expandedTo(toggle->size());
  if (toggle->minimumSize() != fitting || toggle->maximumSize() != fitting)
    toggle->setFixedSize(fitting);
}

// Setting the colour a control already has changes nothing: a scatter that sets every field's
// colours again then redraws none of them.
int SetColor(Control& c, int attr, int value) {
  const bool lit = attr == ATTR_ON_COLOR || attr == ATTR_OFF_COLOR;
  if (lit && c.kind != Kind::Toggle && c.kind != Kind::Led) return kErrBadArgument;
  QColor& stored = attr == ATTR_TEXT_BGCOLOR ? c.bgColor
                   : attr == ATTR_TEXT_COLOR ? c.textColor
                   : attr == ATTR_ON_COLOR   ? c.onColor
                                             : c.offColor;
  const QColor color = ToColor(value);
  if (stored == color) return 0;
  stored = color;
  ApplyLook(c);
  return 0;
}

// A highlighted caption takes the desktop's own selection colours, so it reads in any colour scheme
// and leaves the control's colours (which carry the bypass state) alone.
int SetHighlighted(Control& c, bool on) {
  if (c.label.isNull()) return kErrBadArgument;
  c.highlighted = on;
  c.label->setAutoFillBackground(on);
  if (!on) {
    c.label->setPalette(QPalette());
    return 0;
  }
  QPalette pal = c.label->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
  c.label->setPalette(pal);
  return 0;
}

int SetTimer(Control& c, int attr, double value) {
  if (c.timer == nullptr) return kErrBadArgument;
  if (attr == ATTR_ENABLED) {
    if (value != 0.0) {
      c.timer->start();
    } else {
      c.timer->stop();
    }
    return 0;
  }
  if (value <= 0.0) return kErrBadArgument;
  c.timer->setInterval(static_cast<int>(std::lround(value * kMillisecondsPerSecond)));
  return 0;
}

int SetNumericFormat(Control& c, int attr, double value) {
  if (c.kind != Kind::Numeric) {
    // Rings accept the data type (their values are integers shown as items).
    return c.kind == Kind::Ring && attr == ATTR_DATA_TYPE &&
                   value == static_cast<double>(VAL_DOUBLE)
               ? 0
               : kErrBadArgument;
  }
  auto* box = static_cast<NumericBox*>(c.widget.data());
  switch (attr) {
    case ATTR_DATA_TYPE:
      return value == static_cast<double>(VAL_DOUBLE) ? 0 : kErrBadArgument;
    case ATTR_FORMAT:
      return value == static_cast<double>(VAL_FLOATING_PT_FORMAT) ? 0 : kErrBadArgument;
    case ATTR_PRECISION:
      if (value < 0) return kErrBadArgument;
      box->setPrecision(static_cast<int>(value));
      return 0;
    case ATTR_MIN_VALUE:
      box->setEntryRange(value, box->maximumEntry());
      return 0;
    default:  // ATTR_MAX_VALUE
      box->setEntryRange(box->minimumEntry(), value);
      return 0;
  }
}

int SetAttribute(Control& c, int attr, double value) {
  switch (attr) {
    case ATTR_VISIBLE:
      SetVisible(c, value != 0.0);
      return 0;
    case ATTR_DIMMED:
      c.dimmed = value != 0.0;
      ApplyLook(c);
      ReportDimmed(c);
      return 0;
    case ATTR_OFF_COLOR:
    case ATTR_ON_COLOR:
    case ATTR_TEXT_BGCOLOR:
    case ATTR_TEXT_COLOR:
      return SetColor(c, attr, static_cast<int>(value));
    case ATTR_DATA_TYPE:
    case ATTR_FORMAT:
    case ATTR_PRECISION:
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
      return SetNumericFormat(c, attr, value);
    case ATTR_MAX_ENTRY_LENGTH:
    case ATTR_MAX_ENTRY_CHARS:
      if (c.kind != Kind::String || value < 0) return kErrBadArgument;
      static_cast<QLineEdit*>(c.widget.data())->setMaxLength(static_cast<int>(value));
      return 0;
    case ATTR_ENABLED:
    case ATTR_INTERVAL:
      return SetTimer(c, attr, value);
    case ATTR_HIGHLIGHTED:
      return SetHighlighted(c, value != 0.0);
    default:
      return kErrBadArgument;
  }
}

int GetAttribute(const Control& c, int attr, double* value) {
  switch (attr) {
    case ATTR_VISIBLE:
      *value = c.kind == Kind::Timer || !c.widget->isHidden() ? 1 : 0;
      return 0;
    case ATTR_DIMMED:
      *value = c.dimmed ? 1 : 0;
      return 0;
    case ATTR_OFF_COLOR:
      *value = FromColor(c.offColor);
      return c.kind == Kind::Toggle || c.kind == Kind::Led ? 0 : kErrBadArgument;
    case ATTR_ON_COLOR:
      *value = FromColor(c.onColor);
      return c.kind == Kind::Toggle || c.kind == Kind::Led ? 0 : kErrBadArgument;
    case ATTR_TEXT_BGCOLOR:
      *value = FromColor(c.bgColor);
      return 0;
    case ATTR_TEXT_COLOR:
      *value = FromColor(c.textColor);
      return 0;
    case ATTR_HIGHLIGHTED:
      *value = c.highlighted ? 1 : 0;
      return 0;
    default:
      break;
  }
  if (c.kind == Kind::Numeric) {
    const auto* box = static_cast<const NumericBox*>(c.widget.data());
    switch (attr) {
      case ATTR_DATA_TYPE:
        *value = VAL_DOUBLE;
        return 0;
      case ATTR_FORMAT:
        *value = VAL_FLOATING_PT_FORMAT;
        return 0;
      case ATTR_PRECISION:
        *value = box->precision();
        return 0;
      case ATTR_MIN_VALUE:
        *value = box->minimumEntry();
        return 0;
      case ATTR_MAX_VALUE:
        *value = box->maximumEntry();
        return 0;
      default:
        break;
    }
  }
  if (c.kind == Kind::String && (attr == ATTR_MAX_ENTRY_LENGTH || attr == ATTR_MAX_ENTRY_CHARS)) {
    *value = static_cast<const QLineEdit*>(c.widget.data())->maxLength();
    return 0;
  }
  if (c.timer != nullptr && attr == ATTR_ENABLED) {
    *value = c.timer->isActive() ? 1 : 0;
    return 0;
  }
  if (c.timer != nullptr && attr == ATTR_INTERVAL) {
    *value = c.timer->interval() / kMillisecondsPerSecond;
    return 0;
  }
  return kErrBadArgument;
}

}  // namespace
}  // namespace detail

int SetCtrlAttribute(int panel, int control, int attr, int value) {
  return SetCtrlAttribute(panel, control, attr, static_cast<double>(value));
}

int SetCtrlAttribute(int panel, int control, int attr, double value) {
  Control* c = FindControl(panel, control);
  return c == nullptr ? detail::kErrNoControl : detail::SetAttribute(*c, attr, value);
}

int SetCtrlAttribute(int panel, int control, int attr, const char* value) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr) return detail::kErrBadArgument;
  const QString text = QString::fromUtf8(value);
  if (attr == ATTR_ON_TEXT) {
    if (c->kind != screen::Kind::Toggle) return detail::kErrBadArgument;
    c->widget->setProperty("onText", text);
    detail::ApplyLook(*c);
    detail::KeepToggleSize(c->widget);
    return 0;
  }
  if (attr == ATTR_TOOLTIP_TEXT) {
    detail::SetDescription(*c, text);
    return 0;
  }
  if (attr != ATTR_LABEL_TEXT) return detail::kErrBadArgument;
  if (!c->label.isNull()) {
    c->label->setText(text);
  } else if (auto* button = qobject_cast<QPushButton*>(c->widget);
             button && !button->isCheckable()) {
    button->setText(text);
  } else if (auto* lamp = qobject_cast<detail::Lamp*>(c->widget)) {
    lamp->setText(text);
  } else {
    return detail::kErrBadArgument;
  }
  c->widget->setAccessibleName(text);
  return 0;
}

int GetCtrlAttribute(int panel, int control, int attr, int* value) {
  if (value == nullptr) return detail::kErrBadArgument;
  double v = 0.0;
  const int rc = GetCtrlAttribute(panel, control, attr, &v);
  if (rc == 0) *value = static_cast<int>(v);
  return rc;
}

int GetCtrlAttribute(int panel, int control, int attr, double* value) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr) return detail::kErrBadArgument;
  return detail::GetAttribute(*c, attr, value);
}

namespace {

// A caption's "&" marks its keyboard mnemonic and is no part of the name; "&&" is a plain "&".
QString WithoutMnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

}  // namespace

int GetCtrlAttribute(int panel, int control, int attr, char* value, std::size_t size) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr || size == 0) return detail::kErrBadArgument;
  QString text;
  if (attr == ATTR_LABEL_TEXT) {
    text = !c->label.isNull() ? WithoutMnemonic(c->label->text()) : c->widget->accessibleName();
  } else if ((attr == ATTR_ON_TEXT || attr == ATTR_OFF_TEXT) && c->kind == Kind::Toggle) {
    text = c->widget->property(attr == ATTR_ON_TEXT ? "onText" : "offText").toString();
  } else {
    return detail::kErrBadArgument;
  }
  const QByteArray bytes = text.toUtf8();
  const std::size_t n = std::min<std::size_t>(bytes.size(), size - 1);
  std::memcpy(value, bytes.constData(), n);
  value[n] = '\0';
  return 0;
}

int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width) {
  detail::Panel* p = detail::FindPanel(panel);
  Control* c = FindControl(panel, control);
  if (p == nullptr || c == nullptr) return detail::kErrNoControl;
  // A control of the bar a panel keeps in view stands outside the content: it is always in sight
  // and has no place in the content's coordinates.
  if (!p->content->isAncestorOf(c->widget)) return detail::kErrBadArgument;
  detail::SettleLayout();
  // A panel that was never shown still has to answer with its laid-out geometry.
  if (p->content->layout() != nullptr) p->content->layout()->activate();
  QRect r(c->widget->mapTo(p->content, QPoint(0, 0)), c->widget->size());
  if (!c->label.isNull() && !c->label->isHidden()) {
    r = r.united(QRect(c->label->mapTo(p->content, QPoint(0, 0)), c->label->size()));
  }
  if (top != nullptr) *top = r.top();
  if (left != nullptr) *left = r.left();
  if (height != nullptr) *height = r.height();
  if (width != nullptr) *width = r.width();
  return 0;
}

int MakeColor(int red, int green, int blue) {
  if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) {
    return detail::kErrBadArgument;
  }
  return (red << 16) | (green << 8) | blue;
}

}  // namespace platform
