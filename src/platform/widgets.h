// The widget classes the forms use beyond Qt's own.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QDoubleSpinBox>
#include <QFont>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>

namespace platform::detail {

// A numeric control. It keeps the full double it was given and shows it with `precision` digits;
// the spin box's own range is kept wide, because a value set by the program outside the
// operator's range must be shown as it is, not clamped.
class NumericBox : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit NumericBox(QWidget* parent = nullptr);
  int precision() const { return precision_; }
  void setPrecision(int digits);
  double minimumEntry() const { return min_; }
  double maximumEntry() const { return max_; }
  void setEntryRange(double min, double max);
  QString textFromValue(double value) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  // What the size hint is measured from. Measuring texts is slow and layouts ask for the hint
  // (and the minimum, the same) again and again, so it is measured again only when these change.
  struct HintInputs {
    int precision;
    double min, max;
    QString affixes;
    ButtonSymbols symbols;
    bool frame;
    QFont font;
    const QStyle* style;
    bool operator==(const HintInputs&) const = default;
  };

  int precision_ = 2;
  double min_ = 0.0;
  double max_ = 100.0;
  mutable std::optional<std::pair<HintInputs, QSize>> hint_;
  // A value's bits and the precision it was shown with, and the text made of them.
  using Formatted = std::pair<std::uint64_t, int>;
  mutable std::optional<std::pair<Formatted, QString>> lastText_;
};

// A text message that shows data is heard as what it shows: its accessible name follows its
// current text (the name the form gave it, which says what the text is, when it shows none), and
// the form's name is its description.
void NameByText(QLabel* label, const QString& formName);

// A command button may have a key of its own besides its underlined letter (Ctrl+O on Load),
// named by the form's property keyShortcut. A button has one shortcut of its own, its mnemonic,
// so the key is a shortcut of the button's window that presses it.
void GiveKeyShortcut(QAbstractButton* button);

// A status lamp with its label drawn beside it; screen readers hear its name and its on/off state.
class Lamp : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)
  Q_PROPERTY(bool on READ isOn WRITE setOn)
  Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)
  Q_PROPERTY(QColor offColor READ offColor WRITE setOffColor)

 public:
  explicit Lamp(QWidget* parent = nullptr);
  QString text() const { return text_; }
  void setText(const QString& text);
  bool isOn() const { return on_; }
  void setOn(bool on);
  QColor onColor() const { return onColor_; }
  void setOnColor(const QColor& color);
  QColor offColor() const { return offColor_; }
  void setOffColor(const QColor& color);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  bool on_ = false;
  QColor onColor_{0, 200, 0};
  QColor offColor_{40, 70, 40};
};

}  // namespace platform::detail

namespace platform::detail {

// The scroll area around a panel's form. It asks for the whole form, so a window opens as large
// as its panels need (up to the screen) and scrolls only when the screen is smaller. It is no tab
// stop itself: the keyboard goes to the controls inside.
class PanelScroll : public QScrollArea {
 public:
  explicit PanelScroll(QWidget* parent = nullptr);
  QSize sizeHint() const override;
};

// A place of its own for a control that comes and goes, such as the progress bar, which shows
// only while a transfer runs. The place is as large as the control, shown or hidden, and has no
// layout. Qt lays out the parent of a widget shown or hidden, and each layout pass asks the
// parent's parent for another, up to the panel's scroll area: for a control whose size never
// changes, the whole panel twice for every transfer. Here the coming and going stops at the
// place, which passes on only a real change of the control's size hints.
class OwnPlace : public QWidget {
 public:
  // Stands `control` in a place of its own where it stood in its parent's layout. A control no
  // layout holds moves nothing when it comes and goes, and is left where it is.
  static void Give(QWidget* control);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  explicit OwnPlace(QWidget* control);

  struct Hints {
    QSize size, minimum;
    QSizePolicy policy;
    bool operator==(const Hints&) const = default;
  };
  Hints ControlHints() const;

  QWidget* control_;
  mutable Hints hints_;  // as last given to the layouts around
};

}  // namespace platform::detail
