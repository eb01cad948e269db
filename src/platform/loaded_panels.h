// The loaded panels and their controls, shared by the platform's source files.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui.h"
#include "screen.h"

class QLabel;
class QScrollArea;
class QStackedLayout;
class QTimer;

namespace platform::detail {

class ControlEvents;

// The cells of a table last coloured as one range: which rows, the colour, and the scheme's text
// colour it was made legible against.
struct CellsColoured {
  int top = 0;
  int rows = 0;
  int color = 0;
  QRgb schemeText = 0;
  bool operator==(const CellsColoured&) const = default;
};

struct Control {
  int id = 0;
  screen::Kind kind = screen::Kind::Button;
  QPointer<QWidget> widget;
  QPointer<QLabel> label;  // the caption beside the control, when the form gives one
  CtrlCallback callback = nullptr;
  bool dimmed = false;
  bool formReadOnly = false;  // an indicator by design: stays read-only when undimmed
  bool highlighted = false;
  QColor textColor;
  QColor bgColor;
  QColor onColor;
  QColor offColor;
  double lastValue = 0.0;   // numeric: value known to the program, to tell an operator change
  QString lastText;         // string: likewise
  int lastIndex = -1;       // ring: the item the program selected last
  QTimer* timer = nullptr;  // timer controls only
  // Table controls only: the last colouring of a range, while no cell has changed its look since.
  std::optional<CellsColoured> coloured;
};

struct Panel {
  int handle = 0;
  int resource = 0;
  int parent = 0;
  PanelCallback callback = nullptr;
  QString title;
  QPointer<QWidget> frame;  // the window of a top-level panel, a page of its parent's otherwise
  QScrollArea* scroll = nullptr;
  QWidget* content = nullptr;          // the form itself
  QStackedLayout* children = nullptr;  // created when the first child panel is loaded
  QWidget* emptyPage = nullptr;
  std::map<int, Control> controls;
  ControlEvents* events = nullptr;
  bool sizedOnce = false;
  // A top-level panel's window has painted itself once; the calls that wait for it.
  bool painted = false;
  bool awaitingPaint = false;
  std::vector<void (*)()> afterFirstPaint;
};

Panel* FindPanel(int handle);
Control* FindControl(int panel, int control);
Control* FindControl(int panel, int control, screen::Kind kind);
// Every panel, for closing them all.
std::map<int, std::unique_ptr<Panel>>& Panels();

// Delivers pending layout requests, so that geometry, scroll ranges and view heights read
// right after a change (a panel shown, a text set, a window resized) are already the new ones.
void SettleLayout();

// Redraws a control from its stored colours and dimmed state.
void ApplyLook(Control& c);
// The colour text is drawn in over `background`: `text`, or black or white where `text` would
// not stand out from it.
QColor Legible(const QColor& text, const QColor& background);
// Reads the colours a control has as the form draws it.
void ReadDefaultLook(Control& c);

CtrlCallback LookUpCtrlCallback(const QString& name, bool* found);
PanelCallback LookUpPanelCallback(const QString& name, bool* found);

// The widget property that tells the accessibility interface a control is dimmed.
inline constexpr char kDimmedProperty[] = "controlDimmed";
// Makes dimmed toggles, rings and numerics report themselves read-only to assistive technology
// and refuse its changes (once, when the run-time starts).
void InstallAccessibleControls();

// Gives every window, those shown already and those to come, the icon of the program that
// IdentifyProgram named, the first time it is called after that; nothing otherwise.
void GiveProgramIcon();

// Marks the control's dimmed state on its widget and tells assistive technology.
void ReportDimmed(Control& c);
// A toggle built by the form loader got Qt's standard interface before the form made it
// checkable: it gets the toggle's own interface instead.
void GiveToggleInterface(QWidget* toggle);

// Gives the control `text` as its tooltip and its accessible description (ATTR_TOOLTIP_TEXT).
void SetDescription(Control& c, const QString& text);

// Negative results of the layer.
enum : int {
  kErrNoPanel = -1,
  kErrNoControl = -2,
  kErrBadArgument = -3,
  kErrFile = -4,
  kErrForm = -5
};

}  // namespace platform::detail
