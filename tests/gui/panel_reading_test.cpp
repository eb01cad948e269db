// What a technician reads off the panels at a glance, and what a screen reader reads of them:
// lamps in the colour of their meaning, and the accessibility tree of the real panels, dumped
// in-process through Qt's accessibility interfaces (the tree a screen reader gets over AT-SPI).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMetaEnum>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/live_display.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/param_panel.h"
#include "core/records.h"
#include "dialog_answer.h"
#include "platform/compare_window.h"
#include "platform/ui.h"
#include "screen.h"
#include "started_program_test.h"

namespace {

// One object of the accessibility tree, as a screen reader gets it.
struct Node {
  QAccessible::Role role;
  QString name, value, description;
  QString label;  // the name of the text that labels it, if any
  bool checkable, checked;
  int children;
};

std::string RoleName(QAccessible::Role role) {
  return QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
}

void Collect(QAccessibleInterface* a, std::vector<Node>& tree) {
  if (a == nullptr || !a->isValid()) return;
  const QAccessible::State s = a->state();
  if (s.invisible) return;
  QString label;
  for (const auto& [other, relation] : a->relations(QAccessible::Label))
    if (label.isEmpty()) label = other->text(QAccessible::Name);
  tree.push_back({a->role(), a->text(QAccessible::Name), a->text(QAccessible::Value),
                  a->text(QAccessible::Description), label, bool(s.checkable), bool(s.checked),
                  a->childCount()});
  for (int i = 0; i < a->childCount(); ++i) Collect(a->child(i), tree);
}

std::vector<Node> TreeOf(QObject* root) {
  std::vector<Node> tree;
  Collect(QAccessible::queryAccessibleInterface(root), tree);
  return tree;
}

// The first object named `name` that is no mere text, or nullptr.
const Node* Find(const std::vector<Node>& tree, const QString& name) {
  for (const Node& n : tree)
    if (n.name == name && n.role != QAccessible::StaticText) return &n;
  return nullptr;
}

QWidget* Shown(const char* name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}

class PanelReading : public testing_support::StartedProgramTest {
 protected:
  static void ShowLive() {
    Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
    platform::ProcessSystemEvents();
  }
  static void ShowParam() {
    Param(hMainPanel, MainCtl::CBparam, platform::EVENT_COMMIT, nullptr, 0, 0);
    platform::ProcessSystemEvents();
  }
  static QWidget* Window() { return Shown("MAIN")->window(); }
};

enum class Meaning { Alarm, Warning, Status };

// The face a lit lamp is drawn with, read from the drawn pixels inside its circle.
QColor LitFace(QWidget* lamp) {
  const QImage image = lamp->grab().toImage();
  return image.pixelColor(10, image.height() / 2 + 3);
}

bool LooksLike(Meaning meaning, const QColor& c) {
  switch (meaning) {
    case Meaning::Alarm:  // red
      return c.red() > 150 && c.green() < 80 && c.blue() < 80;
    case Meaning::Warning:  // amber: red, half as much green, no blue
      return c.red() > 180 && c.green() > 100 && c.green() < c.red() - 40 && c.blue() < 60;
    case Meaning::Status:  // green
      return c.green() > 150 && c.red() < 80 && c.blue() < 80;
  }
  return false;
}

// An alarm is told from a warning and from a status at a glance, by the colour the form gives
// each lamp, and a screen reader hears a lamp's name with its state.
TEST_F(PanelReading, LampsAreLitInTheColourOfTheirMeaning) {
  ShowLive();
  ShowLiveDataState(LiveDataState::Heard);  // not drawn as "no live data"
  const struct {
    const char* name;
    int id;
    Meaning meaning;
    const char* label;
  } lamps[] = {
      {"LEDenableStart", LiveCtl::LEDenableStart, Meaning::Status, "Enable Start"},
      {"LEDgeneration", LiveCtl::LEDgeneration, Meaning::Status, "Generation"},
      {"LEDcalibration", LiveCtl::LEDcalibration, Meaning::Status, "Calibration"},
      {"LEDalternator", LiveCtl::LEDalternator, Meaning::Status, "Alternator"},
      {"LEDcooling", LiveCtl::LEDcooling, Meaning::Status, "Cooling"},
      {"LEDshortCircuit", LiveCtl::LEDshortCircuit, Meaning::Alarm, "Short Circuit"},
      {"LEDoverLoad", LiveCtl::LEDoverLoad, Meaning::Alarm, "Over Load"},
      {"LEDunderVolt", LiveCtl::LEDunderVolt, Meaning::Alarm, "Under Voltage"},
      {"LEDoverTemp", LiveCtl::LEDoverTemp, Meaning::Alarm, "Over Temperature"},
      {"LEDlostRemote", LiveCtl::LEDlostRemote, Meaning::Alarm, "Lost Remote"},
      {"LEDparamError", LiveCtl::LEDparamError, Meaning::Alarm, "Param Error"},
      {"LEDvDriverLow", LiveCtl::LEDvDriverLow, Meaning::Alarm, "V. Driver Low"},
      {"LEDmissingPhase", LiveCtl::LEDmissingPhase, Meaning::Alarm, "Missing Phase"},
      {"LEDoverSpeed", LiveCtl::LEDoverSpeed, Meaning::Alarm, "Over Speed"},
      {"LEDsyncro", LiveCtl::LEDsyncro, Meaning::Alarm, "Syncro Error"},
      {"LEDhiCurrent", LiveCtl::LEDhiCurrent, Meaning::Warning, "HI Current"},
      {"LEDhiFreq", LiveCtl::LEDhiFreq, Meaning::Warning, "HI Freq."},
      {"LEDlowFreq", LiveCtl::LEDlowFreq, Meaning::Warning, "LOW Freq."},
      {"LEDisExternal", LiveCtl::LEDisExternal, Meaning::Status, "External"},
      {"LEDisSlave", LiveCtl::LEDisSlave, Meaning::Status, "Slave"},
      {"LEDisInit", LiveCtl::LEDisInit, Meaning::Status, "Init"},
      {"LEDisExtGenOn", LiveCtl::LEDisExtGenOn, Meaning::Status, "External Gen.ON"},
      {"LEDisReversed", LiveCtl::LEDisReversed, Meaning::Status, "Reversed"},
      {"LEDisSyncronized", LiveCtl::LEDisSyncronized, Meaning::Status, "Syncronized"},
      {"LEDisSerialPresent", LiveCtl::LEDisSerialPresent, Meaning::Status, "Serial Present"},
      {"LEDisSyncroPresent", LiveCtl::LEDisSyncroPresent, Meaning::Status, "Syncro Present"},
  };
  for (const auto& l : lamps) {
    SCOPED_TRACE(l.name);
    QWidget* lamp = Shown(l.name);
    ASSERT_NE(lamp, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(lamp);
    ASSERT_EQ(platform::SetCtrlVal(hLivePanel, l.id, 1), 0);
    const QColor lit = LitFace(lamp);
    EXPECT_TRUE(LooksLike(l.meaning, lit)) << lit.name().toStdString();
    EXPECT_EQ(a->text(QAccessible::Description), QString(l.label) + ": on");
    ASSERT_EQ(platform::SetCtrlVal(hLivePanel, l.id, 0), 0);
    EXPECT_FALSE(LooksLike(l.meaning, LitFace(lamp))) << "unlit";
    EXPECT_EQ(a->text(QAccessible::Description), QString(l.label) + ": off");
  }
  ShowLiveDataState(LiveDataState::LinkClosed);
}

// The monitor's nine groups are heard by their titles, a ring by its current item and a switch by
// its on/off state.
TEST_F(PanelReading, TheMonitorReadsItsGroupsRingsAndSwitches) {
  ShowLive();
  std::vector<Node> tree = TreeOf(Window());
  for (const char* title :
       {"Measurements", "Internal Values", "Error List", "Forced Functions", "Recording",
        "Live Switches", "Identification", "Operating Time", "Status"}) {
    const Node* group = Find(tree, title);
    ASSERT_NE(group, nullptr) << title;
    EXPECT_EQ(RoleName(group->role), "Grouping") << title;
    EXPECT_GT(group->children, 1) << title << " is a group, not its caption alone";
  }
  const Node* ring = nullptr;
  for (const Node& n : tree)
    if (n.role == QAccessible::ComboBox && n.label == "V AC - Out") ring = &n;
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->value, "LEVEL 3");

  const Node* off = Find(tree, "Generation Start");
  ASSERT_NE(off, nullptr);
  EXPECT_TRUE(off->checkable);
  EXPECT_FALSE(off->checked);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBactiveGeneration, 1), 0);
  tree = TreeOf(Window());
  EXPECT_TRUE(Find(tree, "Generation Start")->checked);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBactiveGeneration, 0), 0);
}

// PARAM's groups by their titles, and the bypass mark, which the panel shows as a colour, in words.
TEST_F(PanelReading, TheParameterPanelReadsItsGroupsAndTheBypassMark) {
  ShowParam();
  std::vector<Node> tree = TreeOf(Window());
  for (const char* title : {"PARAM Record", "Operating Mode", "Output Current"}) {
    const Node* group = Find(tree, title);
    ASSERT_NE(group, nullptr) << title;
    EXPECT_EQ(RoleName(group->role), "Grouping") << title;
  }
  const QString field =
      QAccessible::queryAccessibleInterface(Shown("NUMvDriverOn"))->text(QAccessible::Name);
  EXPECT_TRUE(Find(tree, field)
                  ->description.endsWith("\nBypass flag not set: a right "
                                         "double-click sets it"));
  for (std::uint8_t flag : {1, 0}) {
    ByPassMask[2] = flag;  // row 2: NUMvDriverOn
    ASSERT_TRUE(ScatterParPanel());
    tree = TreeOf(Window());
    EXPECT_TRUE(Find(tree, field)
                    ->description.endsWith(
                        flag ? "\nBypass flag set: keeps the controller's value when PARAM is sent"
                             : "\nBypass flag not set: a right double-click sets it"));
  }
}

// The compare window tells its count where the keyboard starts, in its table.
TEST_F(PanelReading, TheCompareWindowReadsItsCount) {
  std::vector<platform::CompareLine> lines(3);
  for (int i = 0; i < 3; ++i) {
    lines[i].area = "PARAM";
    lines[i].field = "Field " + std::to_string(i);
    lines[i].group = i;
  }
  std::vector<Node> tree;
  QObject context;
  AnswerDialog(&context, Named("CompareWindow"), [&](QDialog* dialog) {
    tree = TreeOf(dialog);
    dialog->reject();
  });
  EXPECT_EQ(platform::CompareWindow("3 fields differ", "Controller", lines), 0);
  const Node* table = nullptr;
  for (const Node& n : tree)
    if (n.role == QAccessible::Table) table = &n;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->description, "3 fields differ");
  EXPECT_EQ(tree.front().description, "3 fields differ");
}

}  // namespace
