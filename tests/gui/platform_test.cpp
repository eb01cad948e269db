// The platform layer on the real forms of screen.uir, offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "event_counter.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"

namespace {

using screen::Kind;
using testing_support::EventCounter;
using testing_support::ProjectDir;

// Exercises the platform layer's panel loading, value, attribute, list, table and event functions
// against the MAIN, PARAM and LIVE forms of screen.uir, and inspects the resulting Qt widgets by
// objectName. Every control callback name and the DlgGenericPanel panel callback are bound to
// Record or RecordPanel, which append (panel, control, event) to gFired; tests then compare
// gFired, or only its commits, with expected sequences. The fixture loads the panels once per
// suite, and SetUp rebinds the recorders, drains pending events and clears gFired, so each test
// sees only its own callbacks. The panels are shared, so tests that dim, scroll, resize, retime or
// switch panels set that state back before they end.
struct Fired {
  // Panel-level events are stored with control 0, so they compare against entries such as {hMain,
  // 0, EVENT_CLOSE}.
  int panel, control, event;
  bool operator==(const Fired&) const = default;
};
// A global, because the callbacks are plain function pointers and ignore their void* data
// argument, so they have nowhere else to write.
std::vector<Fired> gFired;

// Records every control event, not only commits; the callback data and the two trailing int
// arguments are ignored.
int Record(int panel, int control, int event, void*, int, int) {
  gFired.push_back({panel, control, event});
  return 0;
}
int RecordPanel(int panel, int event, void*, int, int) {
  gFired.push_back({panel, 0, event});
  return 0;
}

// The control callback names that the forms reference. A load fails when a referenced name is
// unbound, so any name missing here makes SetUpTestSuite return negative handles, and then every
// SetUp assertion fails.
const char* const kCtrlCallbacks[] = {
    "SetComPort", "Rescan", "CommOnOff",     "Param",     "Store",      "Load",
    "Live",       "Info",   "Exit",          "MainTimer", "DoPrmEvent", "SetForcedFunction",
    "Record",     "Plot",   "AutoReconnect", "History"};

// Keeps only EVENT_COMMIT entries, in firing order, so tests can ignore focus and mouse events
// that fire alongside the commits.
std::vector<Fired> Commits() {
  std::vector<Fired> commits;
  std::copy_if(gFired.begin(), gFired.end(), std::back_inserter(commits),
               [](const Fired& f) { return f.event == platform::EVENT_COMMIT; });
  return commits;
}

// Called before the suite's loads, because a load needs its names bound, and again in each SetUp
// to undo tests that rebind a name to nullptr.
void RegisterRecorders() {
  for (const char* name : kCtrlCallbacks) platform::RegisterCtrlCallback(name, Record);
  platform::RegisterPanelCallback("DlgGenericPanel", RecordPanel);
}

// The three panels, loaded once for the suite and shown as the program shows them.
class Platform : public testing::Test {
 protected:
  // The recorders must be registered before LoadPanel. PARAM and LIVE get hMain as parent, so they
  // become child panels that show one at a time.
  static void SetUpTestSuite() {
    RegisterRecorders();
    hMain = platform::LoadPanel(0, ORVANE_SCREEN_UIR, screen::MAIN);
    hParam = platform::LoadPanel(hMain, ORVANE_SCREEN_UIR, screen::PARAM);
    hLive = platform::LoadPanel(hMain, ORVANE_SCREEN_UIR, screen::LIVE);
    // Ticks come only where a test asks for them.
    platform::SetCtrlAttribute(hMain, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
    // PARAM is displayed last, so it is the visible child by default; tests that show LIVE switch
    // back to PARAM afterwards.
    platform::DisplayPanel(hMain);
    platform::DisplayPanel(hParam);
    // Lets the new windows actually show before the visible top-level widget is looked up.
    platform::ProcessSystemEvents();
    // activeWindow can be null, so the last visible top-level widget, if there is one, replaces
    // it.
    window = QApplication::activeWindow();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible()) window = top;
    }
  }

  // A handle that is not positive means a load failed (see
  // AMissingOrBrokenResourceGivesANegativeHandle), so every test stops here rather than
  // dereferencing missing widgets.
  void SetUp() override {
    ASSERT_GT(hMain, 0);
    ASSERT_GT(hParam, 0);
    ASSERT_GT(hLive, 0);
    RegisterRecorders();
    // Events still queued from the previous test are delivered before gFired is cleared, so their
    // callbacks are not counted against this test.
    platform::ProcessSystemEvents();
    gFired.clear();
  }

  // The widget of a control, found by the objectName inside its panel's form in the window of
  // the suite's MAIN panel, or in the bar the form keeps in view beside it.
  static QWidget* Widget(const char* form, const char* name) {
    // Without a window or a form of that objectName the result is null, which callers catch with
    // ASSERT_NE.
    QWidget* f = window == nullptr ? nullptr : window->findChild<QWidget*>(form);
    if (f == nullptr) return nullptr;
    // Most controls are found directly inside their form.
    if (auto* w = f->findChild<QWidget*>(QString::fromLatin1(name))) return w;
    // Otherwise the walk climbs from the form to the ancestor whose parent lays out children with
    // a QStackedLayout. That ancestor is the stack page holding both the form and its bar, so the
    // second search also covers the bar. Without such a parent the walk stops at the top widget.
    QWidget* frame = f;
    while (frame->parentWidget() != nullptr &&
           qobject_cast<QStackedLayout*>(frame->parentWidget()->layout()) == nullptr) {
      frame = frame->parentWidget();
    }
    return frame->findChild<QWidget*>(QString::fromLatin1(name));
  }

  // These stay at -1 until SetUpTestSuite loads the panels, so SetUp's ASSERT_GT fails if loading
  // never happened.
  static int hMain, hParam, hLive;
  static QWidget* window;
};

QWidget* Platform::window = nullptr;

int Platform::hMain = -1;
int Platform::hParam = -1;
int Platform::hLive = -1;

// Any resource that is neither MAIN nor PARAM maps to "LIVE".
const char* FormName(int resource) {
  return resource == screen::MAIN ? "MAIN" : resource == screen::PARAM ? "PARAM" : "LIVE";
}

// Checks every control listed for each of the three forms: it must exist as a widget, and each
// non-timer must carry a non-empty accessible name. Timers only have to exist.
TEST_F(Platform, EveryControlOfTheListsIsInItsFormWithAnAccessibleName) {
  const struct {
    int resource;
    std::span<const screen::ControlSpec> controls;
  } panels[] = {{screen::MAIN, MainCtl::kControls},
                {screen::PARAM, ParamCtl::kControls},
                {screen::LIVE, LiveCtl::kControls}};
  for (const auto& p : panels) {
    for (const screen::ControlSpec& spec : p.controls) {
      QWidget* w = Widget(FormName(p.resource), spec.name);
      ASSERT_NE(w, nullptr) << spec.name;
      if (spec.kind != Kind::Timer) {
        EXPECT_FALSE(w->accessibleName().isEmpty()) << spec.name;
      }
    }
  }
}

// A button's text as shown: "&Parameters" shows "Parameters" with its mnemonic underlined.
QString Shown(QString text) {
  // A doubled "&&" stands for a literal ampersand, so it is parked as \x01 before the single
  // mnemonic markers are stripped, then restored. For example, "Save && &Load" becomes "Save \x01
  // &Load", then "Save \x01 Load", then "Save & Load". The argument is taken by value, so the
  // caller's string is untouched.
  return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(QLatin1Char('&'))
      .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Texts of the system exactly as the forms must carry them.
TEST_F(Platform, TheFormsCarryTheTextsOfTheSystem) {
  // Each entry names a form, an objectName, and the text that must be shown once mnemonic markers
  // are removed.
  const struct {
    const char* form;
    const char* name;
    const char* text;
  } cases[] = {
      {"MAIN", "CBrescan", "Rescan"},
      {"MAIN", "TBcom", "Open"},
      {"MAIN", "CBparam", "Parameters"},
      {"MAIN", "CBstore", "Save"},
      {"MAIN", "CBload", "Load"},
      {"MAIN", "CBlive", "Monitor"},
      {"MAIN", "CBinfo", "Info"},
      {"MAIN", "CBexit", "Exit"},
      {"MAIN", "TMversion", "Firmware Version"},
      {"MAIN", "TMparName", "Parameters Data"},
      {"MAIN", "TMdebug1", "<debug_1>"},
      {"MAIN", "TMdebug5", "<debug_5>"},
      {"PARAM", "CBsendParam", "Send Param"},
      {"PARAM", "CBreadParam", "Read Param"},
      {"PARAM", "CBsendCalib", "Send Calib"},
      {"PARAM", "CBreadCalib", "Read Calib"},
      {"PARAM", "CBsendInfo", "Send Info"},
      {"PARAM", "CBreadInfo", "Read Info"},
      {"LIVE", "TBactiveGeneration", "FALSE"},
      {"LIVE", "TBactive60HzOut", "50 Hz"},
  };
  // Each listed widget must be either a button or a label; the button's text is preferred when the
  // cast succeeds.
  for (const auto& c : cases) {
    QWidget* w = Widget(c.form, c.name);
    ASSERT_NE(w, nullptr) << c.name;
    const auto* button = qobject_cast<QAbstractButton*>(w);
    const auto* label = qobject_cast<QLabel*>(w);
    EXPECT_EQ(Shown(button ? button->text() : label->text()).toStdString(), c.text) << c.name;
  }
  // onText is the text a toggle shows while it is on; TheProgramsWrites... checks that TBcom
  // really switches to it.
  EXPECT_EQ(Shown(Widget("MAIN", "TBcom")->property("onText").toString()), "Close");
  EXPECT_EQ(Widget("LIVE", "TBactive60HzOut")->property("onText").toString(), "60 Hz");
  // LEDs carry their caption in a "text" property rather than in QLabel or button text.
  EXPECT_EQ(Widget("LIVE", "LEDoverSpeed")->property("text").toString(), "Over Speed");
  EXPECT_EQ(Widget("LIVE", "LEDisExtGenOn")->property("text").toString(), "External Gen.ON");
}

// ProjectDir supplies a scratch folder. none.uir is never created there, and broken.uir holds
// bytes that are not a resource.
TEST_F(Platform, AMissingOrBrokenResourceGivesANegativeHandle) {
  ProjectDir dir;
  EXPECT_LT(platform::LoadPanel(0, dir.file("none.uir").c_str(), screen::MAIN), 0);
  const std::string broken = dir.file("broken.uir");
  // The temporary stream flushes and closes at the end of this statement, so the file is complete
  // before LoadPanel reads it.
  std::ofstream(broken) << "not a resource";
  EXPECT_LT(platform::LoadPanel(0, broken.c_str(), screen::MAIN), 0);
  // Relative names are taken from the project folder.
  EXPECT_GT(platform::LoadPanel(0, "screen.uir", screen::MAIN), 0);
  // 99 is not one of the resource's panel ids, so the load fails even though the file is valid.
  EXPECT_LT(platform::LoadPanel(0, "screen.uir", 99), 0);
}

// Binding a name to nullptr counts as never registered. PARAM references DoPrmEvent, and MAIN
// references the DlgGenericPanel panel callback, so each load fails.
TEST_F(Platform, ACallbackNameThatWasNeverRegisteredFailsTheLoad) {
  platform::RegisterCtrlCallback("DoPrmEvent", nullptr);
  EXPECT_LT(platform::LoadPanel(hMain, ORVANE_SCREEN_UIR, screen::PARAM), 0);
  platform::RegisterPanelCallback("DlgGenericPanel", nullptr);
  EXPECT_LT(platform::LoadPanel(0, ORVANE_SCREEN_UIR, screen::MAIN), 0);
  // Restores the bindings at once, so the shared panels' callbacks record again even before the
  // next SetUp.
  RegisterRecorders();
}

// Writes a value of the right type into every control of a panel.
void SetEverything(int panel, std::span<const screen::ControlSpec> controls) {
  // Each kind gets a write through the program-side API, and every write must return 0. Kinds not
  // listed, such as buttons and timers, are skipped.
  for (const screen::ControlSpec& spec : controls) {
    switch (spec.kind) {
      case Kind::Numeric:
      case Kind::Slide:
        EXPECT_EQ(platform::SetCtrlVal(panel, spec.id, 12.5), 0) << spec.name;
        break;
      // Both states are written so that a change happens whichever state the control started in;
      // the control ends off.
      case Kind::Toggle:
      case Kind::Led:
        EXPECT_EQ(platform::SetCtrlVal(panel, spec.id, 1), 0) << spec.name;
        EXPECT_EQ(platform::SetCtrlVal(panel, spec.id, 0), 0) << spec.name;
        break;
      case Kind::Ring: {
        // Index 1 needs at least two items, so a ring with zero or one item is left alone.
        int count = 0;
        platform::GetNumListItems(panel, spec.id, &count);
        if (count > 1) {
          EXPECT_EQ(platform::SetCtrlIndex(panel, spec.id, 1), 0) << spec.name;
        }
        break;
      }
      case Kind::String:
      case Kind::TextMsg:
        EXPECT_EQ(platform::SetCtrlVal(panel, spec.id, "x"), 0) << spec.name;
        break;
      case Kind::Table: {
        // The rectangle MakeRect(1, 1, 2, 1) covers rows 1 and 2 of column 1, one value per cell.
        const double values[2] = {3.5, 4.5};
        EXPECT_EQ(
            platform::SetTableCellRangeVals(panel, spec.id, platform::MakeRect(1, 1, 2, 1), values),
            0)
            << spec.name;
        break;
      }
      default:
        break;
    }
  }
}

TEST_F(Platform, TheProgramsWritesNeverFireACallbackButTheOperatorsActionsDo) {
  SetEverything(hMain, MainCtl::kControls);
  SetEverything(hParam, ParamCtl::kControls);
  SetEverything(hLive, LiveCtl::kControls);
  // Selects the LIVE level ring by item value; value 3 is "LEVEL 4" in the lists that
  // RingsCarryTheirItems checks.
  platform::SetCtrlVal(hLive, LiveCtl::RINGvOutLevel, 3);
  platform::ProcessSystemEvents();
  // gtest streams the message only when the expectation fails, so front() is evaluated only on a
  // non-empty vector.
  EXPECT_TRUE(gFired.empty()) << gFired.size() << " callbacks, first control "
                              << gFired.front().control;

  // The same controls do report the operator.
  gFired.clear();
  // Real mouse clicks stand for the operator: the command button commits, and the toggle flips on
  // and commits.
  QTest::mouseClick(Widget("MAIN", "CBrescan"), Qt::LeftButton);
  QTest::mouseClick(Widget("MAIN", "TBcom"), Qt::LeftButton);
  int on = 0;
  platform::GetCtrlVal(hMain, MainCtl::TBcom, &on);
  EXPECT_EQ(on, 1);
  // When on, the toggle shows its onText.
  EXPECT_EQ(Shown(static_cast<QAbstractButton*>(Widget("MAIN", "TBcom"))->text()), "Close");
  const std::vector<Fired> expected = {{hMain, MainCtl::CBrescan, platform::EVENT_COMMIT},
                                       {hMain, MainCtl::TBcom, platform::EVENT_COMMIT}};
  EXPECT_EQ(Commits(), expected);
  // A program write switches the text back to "Open" and, as shown above, fires nothing; it also
  // leaves TBcom off for later tests.
  platform::SetCtrlVal(hMain, MainCtl::TBcom, 0);
  EXPECT_EQ(Shown(static_cast<QAbstractButton*>(Widget("MAIN", "TBcom"))->text()), "Open");
}

TEST_F(Platform, AnEditedNumericCommitsOnlyWhenItsValueChanged) {
  // LIVE must be the visible child for the entry to take focus and key input.
  platform::DisplayPanel(hLive);
  QWidget* entry = Widget("LIVE", "NUMvDcBusRead");
  ASSERT_EQ(platform::SetCtrlVal(hLive, LiveCtl::NUMvDcBusRead, 400.0), 0);
  entry->setFocus();
  // Return on the unchanged value 400 must record nothing at all.
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_TRUE(gFired.empty());
  // Ctrl+A selects the old text, so the typed digits replace it instead of appending.
  QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(entry, "410.5");
  QTest::keyClick(entry, Qt::Key_Return);
  double v = 0;
  platform::GetCtrlVal(hLive, LiveCtl::NUMvDcBusRead, &v);
  EXPECT_DOUBLE_EQ(v, 410.5);
  // Puts PARAM back as the visible child.
  platform::DisplayPanel(hParam);
}

// ProcessDrawEvents repaints, but a pending timer tick and a pending click stay pending until
// the next full dispatch.
TEST_F(Platform, ProcessDrawEventsOnlyRepaints) {
  // Paint events are counted on the label that the write below changes.
  QWidget* name = Widget("MAIN", "TMparName");
  EventCounter paints(name, QEvent::Paint);

  // A 1 ms interval with the 20 ms sleep below makes a tick due before ProcessDrawEvents runs.
  ASSERT_EQ(platform::SetCtrlAttribute(hMain, MainCtl::TIMglobal, platform::ATTR_INTERVAL, 0.001),
            0);
  ASSERT_EQ(platform::SetCtrlAttribute(hMain, MainCtl::TIMglobal, platform::ATTR_ENABLED, 1), 0);
  QWidget* rescan = Widget("MAIN", "CBrescan");
  const QPointF at = QRectF(rescan->rect()).center();
  // The press and release are posted, not sent, so they wait in the queue like a real click. The
  // release carries NoButton as the button state because no button is held after it.
  QCoreApplication::postEvent(
      rescan, new QMouseEvent(QEvent::MouseButtonPress, at, rescan->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      rescan, new QMouseEvent(QEvent::MouseButtonRelease, at, rescan->mapToGlobal(at),
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  platform::SetCtrlVal(hMain, MainCtl::TMparName, "repainted");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the tick falls due

  // Only paints may be handled here: no tick and no commit, yet the changed label is repainted.
  EXPECT_EQ(platform::ProcessDrawEvents(), 0);
  EXPECT_TRUE(gFired.empty());
  EXPECT_GT(paints.count(), 0);

  platform::ProcessSystemEvents();
  // The timer is turned off before the assertions, so a failing ASSERT that returns early does not
  // leave it ticking into later tests.
  platform::SetCtrlAttribute(hMain, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  ASSERT_FALSE(gFired.empty());
  EXPECT_NE(std::find(gFired.begin(), gFired.end(),
                      Fired{hMain, MainCtl::TIMglobal, platform::EVENT_TIMER_TICK}),
            gFired.end());
  EXPECT_NE(std::find(gFired.begin(), gFired.end(),
                      Fired{hMain, MainCtl::CBrescan, platform::EVENT_COMMIT}),
            gFired.end());
  // Sets the timer interval to 0.2 seconds; the timer stays disabled, as SetUpTestSuite left it.
  ASSERT_EQ(platform::SetCtrlAttribute(hMain, MainCtl::TIMglobal, platform::ATTR_INTERVAL, 0.2), 0);
}

// A widget shown in the middle of a long operation asks to be drawn later: ProcessDrawEvents
// draws it, even where nothing around it moves.
TEST_F(Platform, ProcessDrawEventsDrawsAWidgetJustShown) {
  // A hidden window would not paint, which would make the count meaningless.
  ASSERT_TRUE(window->isVisible());
  // The label is a child of the suite's window and lives on the stack, so it is destroyed, and
  // removed from the window, when the test ends.
  QLabel shown(QStringLiteral("shown"), window);
  shown.setGeometry(0, 0, 80, 20);
  EventCounter paints(&shown, QEvent::Paint);

  // show() only schedules the first paint; ProcessDrawEvents has to deliver it.
  shown.show();
  EXPECT_EQ(platform::ProcessDrawEvents(), 0);
  EXPECT_GT(paints.count(), 0);
}

// A dimmed parameter cannot be changed by the operator, but still takes the focus and reports
// right clicks and right double clicks (the bypass mask is switched that way).
TEST_F(Platform, ADimmedControlIsUnchangeableButStillReportsTheMouse) {
  // Both PARAM controls are dimmed before any input is simulated.
  ASSERT_EQ(platform::SetCtrlAttribute(hParam, ParamCtl::NUMvDriverOn, platform::ATTR_DIMMED, 1),
            0);
  ASSERT_EQ(platform::SetCtrlAttribute(hParam, ParamCtl::TBresetByFreq, platform::ATTR_DIMMED, 1),
            0);
  // Program writes still reach a dimmed control.
  ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::NUMvDriverOn, 14.4), 0);
  QWidget* numeric = Widget("PARAM", "NUMvDriverOn");
  // The mouse is sent to the child under the spin box's centre, the widget that receives real
  // clicks.
  QWidget* inner = numeric->childAt(numeric->rect().center());
  ASSERT_NE(inner, nullptr);

  // A right double click: press, release, double click, release.
  QTest::mouseClick(inner, Qt::RightButton);
  QTest::mouseDClick(inner, Qt::RightButton);
  QTest::mouseRelease(inner, Qt::RightButton);
  // A left click, an arrow key and a typed digit are all refused.
  QTest::mouseClick(inner, Qt::LeftButton);
  QTest::keyClick(numeric, Qt::Key_Up);
  QTest::keyClicks(numeric, "9");
  // Losing focus is where an edit would be finished, so the value is read after it and must still
  // be 14.4.
  numeric->clearFocus();
  double v = 0;
  platform::GetCtrlVal(hParam, ParamCtl::NUMvDriverOn, &v);
  EXPECT_DOUBLE_EQ(v, 14.4);

  // The wheel over a dimmed field scrolls the panel instead of stepping the value.
  platform::SetPanelAttribute(hParam, platform::ATTR_VSCROLL_OFFSET, 0);
  const QPoint centre = inner->rect().center();
  // An angle delta of -120 is one wheel notch scrolling down.
  QWheelEvent wheel(centre, inner->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(inner, &wheel);
  platform::GetCtrlVal(hParam, ParamCtl::NUMvDriverOn, &v);
  EXPECT_DOUBLE_EQ(v, 14.4);
  int offset = 0;
  platform::GetPanelAttribute(hParam, platform::ATTR_VSCROLL_OFFSET, &offset);
  EXPECT_GT(offset, 0);
  platform::SetPanelAttribute(hParam, platform::ATTR_VSCROLL_OFFSET, 0);

  QWidget* toggle = Widget("PARAM", "TBresetByFreq");
  // A click must not flip the dimmed toggle, which stays 0.
  QTest::mouseClick(toggle, Qt::LeftButton);
  int on = -1;
  platform::GetCtrlVal(hParam, ParamCtl::TBresetByFreq, &on);
  EXPECT_EQ(on, 0);
  QTest::mouseClick(toggle, Qt::RightButton);

  // The whole gFired, not only commits, is compared. Each dimmed control reports focus and right
  // clicks once each, and the left clicks, keys and wheel report nothing.
  const std::vector<Fired> expected = {
      {hParam, ParamCtl::NUMvDriverOn, platform::EVENT_GOT_FOCUS},
      {hParam, ParamCtl::NUMvDriverOn, platform::EVENT_RIGHT_CLICK},
      {hParam, ParamCtl::NUMvDriverOn, platform::EVENT_RIGHT_DOUBLE_CLICK},
      {hParam, ParamCtl::TBresetByFreq, platform::EVENT_GOT_FOCUS},
      {hParam, ParamCtl::TBresetByFreq, platform::EVENT_RIGHT_CLICK},
  };
  EXPECT_EQ(gFired, expected);

  // A dimmed command button is simply disabled.
  platform::SetCtrlAttribute(hParam, ParamCtl::CBreadParam, platform::ATTR_DIMMED, 1);
  EXPECT_FALSE(Widget("PARAM", "CBreadParam")->isEnabled());
  platform::SetCtrlAttribute(hParam, ParamCtl::CBreadParam, platform::ATTR_DIMMED, 0);
  EXPECT_TRUE(Widget("PARAM", "CBreadParam")->isEnabled());
  // Undims both controls for the tests that follow.
  platform::SetCtrlAttribute(hParam, ParamCtl::NUMvDriverOn, platform::ATTR_DIMMED, 0);
  platform::SetCtrlAttribute(hParam, ParamCtl::TBresetByFreq, platform::ATTR_DIMMED, 0);
}

// Assistive technology acts for the operator: a dimmed control tells it that it is read-only
// and takes no change from it (nor from any other caller of the widget), but keeps the focus.
TEST_F(Platform, ADimmedControlRefusesChangesThroughTheAccessibilityInterface) {
  // The values are written while the controls are still undimmed; ring value 1 is "LEVEL 2".
  ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::NUMvDriverOn, 14.4), 0);
  ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::TBresetByFreq, 0), 0);
  ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::RINGvOutLevel, 1), 0);
  ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::STRinverter, "INV"), 0);
  const struct {
    int control;
    const char* name;
  } controls[] = {{ParamCtl::NUMvDriverOn, "NUMvDriverOn"},
                  {ParamCtl::TBresetByFreq, "TBresetByFreq"},
                  {ParamCtl::RINGvOutLevel, "RINGvOutLevel"},
                  {ParamCtl::STRinverter, "STRinverter"}};
  // All four stay dimmed after the loop, for the attempts below. Each must report read-only, keep
  // its focusability, and keep an accessible name.
  for (const auto& c : controls) {
    ASSERT_EQ(platform::SetCtrlAttribute(hParam, c.control, platform::ATTR_DIMMED, 1), 0);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Widget("PARAM", c.name));
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_TRUE(a->state().readOnly) << c.name;
    EXPECT_TRUE(a->state().focusable) << c.name;
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << c.name;
  }

  auto* numeric = qobject_cast<QDoubleSpinBox*>(Widget("PARAM", "NUMvDriverOn"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(numeric);
  ASSERT_NE(a->valueInterface(), nullptr);
  EXPECT_EQ(a->valueInterface()->currentValue().toDouble(), 14.4);
  // The change is attempted through the accessibility interface and directly on the widget; both
  // must be refused.
  a->valueInterface()->setCurrentValue(99.0);
  numeric->setValue(98.0);
  double v = 0;
  platform::GetCtrlVal(hParam, ParamCtl::NUMvDriverOn, &v);
  EXPECT_DOUBLE_EQ(v, 14.4);

  auto* toggle = qobject_cast<QAbstractButton*>(Widget("PARAM", "TBresetByFreq"));
  a = QAccessible::queryAccessibleInterface(toggle);
  ASSERT_NE(a->actionInterface(), nullptr);
  // The press action is not advertised while dimmed, and press, toggle and click() must all leave
  // the value at 0.
  EXPECT_FALSE(
      a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  toggle->click();
  int on = -1;
  platform::GetCtrlVal(hParam, ParamCtl::TBresetByFreq, &on);
  EXPECT_EQ(on, 0);

  auto* ring = qobject_cast<QComboBox*>(Widget("PARAM", "RINGvOutLevel"));
  // The ring reports its shown text as its accessible value.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(ring)->text(QAccessible::Value),
            ring->currentText());
  // Index 3 is refused, so the value stays 1.
  ring->setCurrentIndex(3);
  int level = -1;
  platform::GetCtrlVal(hParam, ParamCtl::RINGvOutLevel, &level);
  EXPECT_EQ(level, 1);

  a = QAccessible::queryAccessibleInterface(Widget("PARAM", "STRinverter"));
  // The accessible text write is refused, so the stored bytes stay "INV".
  a->setText(QAccessible::Value, "HACK");
  char text[32] = "";
  platform::GetCtrlVal(hParam, ParamCtl::STRinverter, text, sizeof text);
  EXPECT_STREQ(text, "INV");
  // No refused attempt may commit.
  EXPECT_TRUE(Commits().empty());

  // Undimmed, the same interfaces work again.
  for (const auto& c : controls)
    platform::SetCtrlAttribute(hParam, c.control, platform::ATTR_DIMMED, 0);
  a = QAccessible::queryAccessibleInterface(toggle);
  EXPECT_FALSE(a->state().readOnly);
  // Undimmed, the toggle action flips the value to 1 and commits exactly once.
  a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  platform::GetCtrlVal(hParam, ParamCtl::TBresetByFreq, &on);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(Commits(),
            (std::vector<Fired>{{hParam, ParamCtl::TBresetByFreq, platform::EVENT_COMMIT}}));
  // The program write fires no callback and leaves the toggle off again.
  platform::SetCtrlVal(hParam, ParamCtl::TBresetByFreq, 0);
}

TEST_F(Platform, ColoursReadBackExactlyAndDefaultsCanBeRestored) {
  // Each case reads its colour, writes blue, reads blue back, then writes the original and must
  // read it back unchanged. The original is what restores the default.
  const struct {
    int panel, control, attr;
  } cases[] = {
      {hParam, ParamCtl::NUMvDriverOn, platform::ATTR_TEXT_BGCOLOR},
      {hParam, ParamCtl::RINGmodeSelection, platform::ATTR_TEXT_BGCOLOR},
      {hParam, ParamCtl::STRinverter, platform::ATTR_TEXT_BGCOLOR},
      {hParam, ParamCtl::TBresetByFreq, platform::ATTR_OFF_COLOR},
      {hParam, ParamCtl::TBresetByFreq, platform::ATTR_ON_COLOR},
      {hMain, MainCtl::TBcom, platform::ATTR_ON_COLOR},
      {hLive, LiveCtl::NUMvAc, platform::ATTR_TEXT_COLOR},
  };
  // MakeColor packs the components as 0xRRGGBB: 190 is 0xBE, 220 is 0xDC and 240 is 0xF0.
  const int blue = platform::MakeColor(190, 220, 240);
  ASSERT_EQ(blue, 0xBEDCF0);
  for (const auto& c : cases) {
    int original = -1;
    ASSERT_EQ(platform::GetCtrlAttribute(c.panel, c.control, c.attr, &original), 0) << c.control;
    EXPECT_EQ(platform::SetCtrlAttribute(c.panel, c.control, c.attr, blue), 0);
    int now = -1;
    platform::GetCtrlAttribute(c.panel, c.control, c.attr, &now);
    EXPECT_EQ(now, blue) << c.control;
    platform::SetCtrlAttribute(c.panel, c.control, c.attr, original);
    platform::GetCtrlAttribute(c.panel, c.control, c.attr, &now);
    EXPECT_EQ(now, original) << c.control;
  }
  // Table cells keep their own colour; the others keep the table's.
  const platform::Rect rows12 = platform::MakeRect(1, 1, 2, 1);
  int cell = -1, plain = -1;
  // Row 3's colour is read before the range write, to show that the write leaves it alone.
  ASSERT_EQ(platform::GetTableCellAttribute(hParam, ParamCtl::TABiAcMax, platform::MakePoint(1, 3),
                                            platform::ATTR_TEXT_BGCOLOR, &plain),
            0);
  ASSERT_EQ(platform::SetTableCellRangeAttribute(hParam, ParamCtl::TABiAcMax, rows12,
                                                 platform::ATTR_TEXT_BGCOLOR, blue),
            0);
  platform::GetTableCellAttribute(hParam, ParamCtl::TABiAcMax, platform::MakePoint(1, 2),
                                  platform::ATTR_TEXT_BGCOLOR, &cell);
  EXPECT_EQ(cell, blue);
  platform::GetTableCellAttribute(hParam, ParamCtl::TABiAcMax, platform::MakePoint(1, 3),
                                  platform::ATTR_TEXT_BGCOLOR, &cell);
  EXPECT_EQ(cell, plain);
  // Sets rows 1–2 back to the colour row 3 had.
  platform::SetTableCellRangeAttribute(hParam, ParamCtl::TABiAcMax, rows12,
                                       platform::ATTR_TEXT_BGCOLOR, plain);
  // A component above 255 gives a negative result.
  EXPECT_LT(platform::MakeColor(256, 0, 0), 0);
}

// Lists each item's label and value in index order. If the count cannot be read, it stays 0 and
// the list is empty.
std::vector<std::pair<std::string, int>> Items(int panel, int ring) {
  std::vector<std::pair<std::string, int>> items;
  int count = 0;
  EXPECT_EQ(platform::GetNumListItems(panel, ring, &count), 0);
  for (int i = 0; i < count; ++i) {
    char label[64];
    int value = -1;
    platform::GetLabelFromIndex(panel, ring, i, label, sizeof label);
    platform::GetValueFromIndex(panel, ring, i, &value);
    items.emplace_back(label, value);
  }
  return items;
}

TEST_F(Platform, RingsCarryTheirItemsAndSelectByValue) {
  using Items_ = std::vector<std::pair<std::string, int>>;
  // In the level rings, item values equal their indices.
  const Items_ levels = {{"LEVEL 1", 0}, {"LEVEL 2", 1}, {"LEVEL 3", 2}, {"LEVEL 4", 3}};
  EXPECT_EQ(Items(hParam, ParamCtl::RINGmodeSelection),
            (Items_{{"NORMAL", 0}, {"NO_COMM 50Hz", 1}, {"NO_COMM 60Hz", 2}}));
  EXPECT_EQ(Items(hParam, ParamCtl::RINGvOutLevel), levels);
  EXPECT_EQ(Items(hParam, ParamCtl::RINGpOutLevel), levels);
  EXPECT_EQ(Items(hLive, LiveCtl::RINGvOutLevel), levels);
  EXPECT_EQ(Items(hLive, LiveCtl::RINGpOutLevel), levels);

  // The double 2.0 selects the item whose value is 2 ("NO_COMM 60Hz"), which has index 2.
  ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::RINGmodeSelection, 2.0), 0);
  // No item has value 7, so the write fails, and the next reads show that the selection stays on
  // value 2.
  EXPECT_LT(platform::SetCtrlVal(hParam, ParamCtl::RINGmodeSelection, 7), 0);
  double value = -1;
  int index = -1;
  platform::GetCtrlVal(hParam, ParamCtl::RINGmodeSelection, &value);
  platform::GetCtrlIndex(hParam, ParamCtl::RINGmodeSelection, &index);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(index, 2);

  // The port ring is filled by the program.
  ASSERT_EQ(platform::ClearListCtrl(hMain, MainCtl::RINGport), 0);
  platform::GetCtrlIndex(hMain, MainCtl::RINGport, &index);
  EXPECT_EQ(index, -1);
  // Index -1 appends. Values 3 and 7 differ from indices 0 and 1, so the list shows that value and
  // index are kept apart.
  platform::InsertListItem(hMain, MainCtl::RINGport, -1, "COM3", 3);
  platform::InsertListItem(hMain, MainCtl::RINGport, -1, "COM7", 7);
  EXPECT_EQ(Items(hMain, MainCtl::RINGport), (Items_{{"COM3", 3}, {"COM7", 7}}));
  // Neither the ring writes nor the list edits fire a callback.
  EXPECT_TRUE(gFired.empty());
}

TEST_F(Platform, TablesCountDeleteAndHoldTheirCells) {
  const struct {
    int control, rows;
  } counts[] = {{ParamCtl::TABiAcMax, 4},
                {ParamCtl::TABiClipPerc1_BP, 8},
                {ParamCtl::TABpwmSinTable_V60, 128},
                {ParamCtl::TABpar_spare, 96},
                {ParamCtl::TABcal_spare, 27},
                {ParamCtl::TABinfo_spare, 2}};
  // These are minimum row counts, so the forms may hold more.
  for (const auto& c : counts) {
    int rows = 0;
    ASSERT_EQ(platform::GetNumTableRows(hParam, c.control, &rows), 0);
    EXPECT_GE(rows, c.rows) << c.control;
  }
  // Values keep every digit, whatever the precision shows.
  const double in[4] = {66.0, -10.25, 410.0, 0.125};
  double out[4] = {};
  // Precision 1 changes only how cells are shown; the values read back must match in full.
  ASSERT_EQ(platform::SetTableCellRangeAttribute(hParam, ParamCtl::TABoutLvlThr,
                                                 platform::MakeRect(1, 1, 4, 1),
                                                 platform::ATTR_PRECISION, 1),
            0);
  ASSERT_EQ(platform::SetTableCellRangeVals(hParam, ParamCtl::TABoutLvlThr,
                                            platform::MakeRect(1, 1, 4, 1), in),
            0);
  ASSERT_EQ(platform::GetTableCellRangeVals(hParam, ParamCtl::TABoutLvlThr,
                                            platform::MakeRect(1, 1, 4, 1), out),
            0);
  EXPECT_EQ(std::vector<double>(out, out + 4), std::vector<double>(in, in + 4));

  // A cell's text is its value whether the value is new, the same again, or set back after the
  // operator typed another.
  auto* table = static_cast<QTableWidget*>(Widget("PARAM", "TABoutLvlThr"));
  ASSERT_NE(table, nullptr);
  const auto cellTexts = [&] {
    std::vector<std::string> texts;
    for (int r = 0; r < 4; ++r) texts.push_back(table->item(r, 0)->text().toStdString());
    return texts;
  };
  // Shown at one decimal, -10.25 reads "-10.3" and 0.125 reads "0.1".
  const std::vector<std::string> written = {"66.0", "-10.3", "410.0", "0.1"};
  EXPECT_EQ(cellTexts(), written);
  // setText on the item stands in for an operator edit and, as noted below, fires the table's
  // callback.
  table->item(2, 0)->setText(QStringLiteral("12.5"));  // typed by the operator
  EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("12.5"));
  // Rewriting values that are already stored must still replace the typed "12.5". Skipping an
  // unchanged write therefore cannot rest on the stored value alone.
  ASSERT_EQ(platform::SetTableCellRangeVals(hParam, ParamCtl::TABoutLvlThr,
                                            platform::MakeRect(1, 1, 4, 1), in),
            0);
  EXPECT_EQ(cellTexts(), written);
  gFired.clear();  // the operator's edit above fired its callback

  int rows = 0;
  platform::GetNumTableRows(hParam, ParamCtl::TABoutLvlThr, &rows);
  // Starting at row 4 with a count of -1 leaves three rows, so row 4 through the last row are
  // removed.
  ASSERT_EQ(platform::DeleteTableRows(hParam, ParamCtl::TABoutLvlThr, 4, -1), 0);
  platform::GetNumTableRows(hParam, ParamCtl::TABoutLvlThr, &rows);
  EXPECT_EQ(rows, 3);
  // Once the table is shorter, a range reaching row 4 fails, and so does deleting row 4 again.
  EXPECT_LT(platform::GetTableCellRangeVals(hParam, ParamCtl::TABoutLvlThr,
                                            platform::MakeRect(1, 1, 4, 1), out),
            0);
  EXPECT_LT(platform::DeleteTableRows(hParam, ParamCtl::TABoutLvlThr, 4, 1), 0);
  // Asking a numeric control for table rows fails.
  EXPECT_LT(platform::GetNumTableRows(hParam, ParamCtl::NUMvDriverOn, &rows), 0);
  EXPECT_TRUE(gFired.empty());
}

TEST_F(Platform, ANumericShowsAValueOutsideItsRangeUnchanged) {
  ASSERT_EQ(
      platform::SetCtrlAttribute(hParam, ParamCtl::NUMmaxDvCurrBal, platform::ATTR_PRECISION, 1),
      0);
  ASSERT_EQ(
      platform::SetCtrlAttribute(hParam, ParamCtl::NUMmaxDvCurrBal, platform::ATTR_MIN_VALUE, 0.0),
      0);
  ASSERT_EQ(
      platform::SetCtrlAttribute(hParam, ParamCtl::NUMmaxDvCurrBal, platform::ATTR_MAX_VALUE, 15.8),
      0);
  // One value inside the range but finer than the precision, one above the maximum and one below
  // the minimum; each must read back exactly, neither clamped nor rounded.
  for (const double v : {15.75, 255.0, -3.0}) {
    ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::NUMmaxDvCurrBal, v), 0);
    double back = 0;
    platform::GetCtrlVal(hParam, ParamCtl::NUMmaxDvCurrBal, &back);
    EXPECT_EQ(back, v);
  }
  double max = 0;
  // Writing an out-of-range value leaves the range itself unchanged.
  platform::GetCtrlAttribute(hParam, ParamCtl::NUMmaxDvCurrBal, platform::ATTR_MAX_VALUE, &max);
  EXPECT_EQ(max, 15.8);
}

// Writing what a control already shows leaves it alone; writing something new repaints it.
TEST_F(Platform, AWriteThatChangesNothingShownIsNotRepainted) {
  // LIVE must be the visible child for its controls to be drawn.
  platform::DisplayPanel(hLive);
  // Wide enough for every column of the form: a control outside the view is never drawn.
  const QSize size = window->size();
  // The window is three times as wide so every column fits; a control outside the view never
  // paints, which would hide a repaint.
  window->resize(size.width() * 3, size.height());
  struct Case {
    int panel, control;
    const char* form;
    const char* name;
    double before, after;              // numeric kinds
    const char* beforeText = nullptr;  // text kinds, when given
    const char* afterText = nullptr;
  };
  const Case cases[] = {
      {hLive, LiveCtl::NUMvDcBus, "LIVE", "NUMvDcBus", 230.5, 231.0},
      {hLive, LiveCtl::TBactiveGeneration, "LIVE", "TBactiveGeneration", 1, 0},
      {hLive, LiveCtl::RINGvOutLevel, "LIVE", "RINGvOutLevel", 1, 2},
      {hLive, LiveCtl::LEDgeneration, "LIVE", "LEDgeneration", 1, 0},
      {hLive, LiveCtl::STRfirmwareRev, "LIVE", "STRfirmwareRev", 0, 0, "A1", "B2"},
      {hMain, MainCtl::TMparName, "MAIN", "TMparName", 0, 0, "first.prd", "second.prd"},
  };
  for (const Case& c : cases) {
    // A case with beforeText set uses the text write; otherwise the numeric write.
    // ProcessDrawEvents follows each write, so any repaint the write requests happens at once and
    // is counted.
    const auto write = [&c](bool after) {
      const int rc =
          c.beforeText != nullptr
              ? platform::SetCtrlVal(c.panel, c.control, after ? c.afterText : c.beforeText)
              : platform::SetCtrlVal(c.panel, c.control, after ? c.after : c.before);
      EXPECT_EQ(rc, 0) << c.name;
      platform::ProcessDrawEvents();
    };
    QWidget* widget = Widget(c.form, c.name);
    ASSERT_NE(widget, nullptr) << c.name;
    // In view, drawn, and with nothing left to draw.
    int top = 0;
    ASSERT_EQ(platform::GetCtrlBoundingRect(c.panel, c.control, &top, nullptr, nullptr, nullptr),
              0);
    if (c.panel != hMain) platform::SetPanelAttribute(c.panel, platform::ATTR_VSCROLL_OFFSET, top);
    // The first write sets the starting value, and the full dispatch finishes every pending paint
    // before counting starts.
    write(false);
    platform::ProcessSystemEvents();
    // An invisible widget would paint zero times in both phases.
    ASSERT_FALSE(widget->visibleRegion().isEmpty()) << c.name;
    EventCounter paints(widget, QEvent::Paint);
    // Writing the value already shown must cause no paint; the next write, with a new value, must
    // cause at least one.
    write(false);
    EXPECT_EQ(paints.count(), 0) << c.name << " was repainted for the value it showed";
    write(true);
    EXPECT_GT(paints.count(), 0) << c.name << " was not repainted for a new value";
  }
  // Restores the scroll offset, the window size and PARAM as the visible child.
  platform::SetPanelAttribute(hLive, platform::ATTR_VSCROLL_OFFSET, 0);
  window->resize(size);
  platform::DisplayPanel(hParam);
}

TEST_F(Platform, ChildPanelsShowOneAtATimeAndScrollInside) {
  QWidget* param = Widget("PARAM", "CBsendParam");
  QWidget* live = Widget("LIVE", "CBrstSystem");
  // Displaying one child hides the other, since both share one place.
  platform::DisplayPanel(hLive);
  EXPECT_TRUE(live->isVisible());
  EXPECT_FALSE(param->isVisible());
  platform::DisplayPanel(hParam);
  EXPECT_TRUE(param->isVisible());
  EXPECT_FALSE(live->isVisible());

  int top = 0, left = 0, height = 0, width = 0;
  ASSERT_EQ(platform::GetCtrlBoundingRect(hParam, ParamCtl::NUMinfoChecksum, &top, &left, &height,
                                          &width),
            0);
  int visible = 0;
  // ATTR_HEIGHT is the height of the panel's view, not of its content.
  platform::GetPanelAttribute(hParam, platform::ATTR_HEIGHT, &visible);
  ASSERT_GT(top, visible) << "the parameter panel is taller than its view";
  // Scrolled so that the control's lower edge meets the lower edge of the view.
  const int scrolled = top + height - visible;
  ASSERT_EQ(platform::SetPanelAttribute(hParam, platform::ATTR_VSCROLL_OFFSET, scrolled), 0);
  int offset = -1;
  platform::GetPanelAttribute(hParam, platform::ATTR_VSCROLL_OFFSET, &offset);
  EXPECT_EQ(offset, scrolled);
  int again = 0;
  // The bounding rectangle stays in panel coordinates, so scrolling does not move its top.
  platform::GetCtrlBoundingRect(hParam, ParamCtl::NUMinfoChecksum, &again, &left, &height, &width);
  EXPECT_EQ(again, top);
  platform::SetPanelAttribute(hParam, platform::ATTR_VSCROLL_OFFSET, 0);

  // Hiding the child leaves the MAIN panel on screen.
  platform::HidePanel(hParam);
  EXPECT_FALSE(param->isVisible());
  EXPECT_TRUE(Widget("MAIN", "CBexit")->isVisible());
  platform::DisplayPanel(hParam);
}

TEST_F(Platform, TheCloseBoxAsksTheProgramAndTheWindowStays) {
  // This local window shadows the fixture's. close() returns false because the close is refused,
  // and the only record is RecordPanel's close event on hMain.
  QWidget* window = Widget("MAIN", "CBexit")->window();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(gFired, (std::vector<Fired>{{hMain, 0, platform::EVENT_CLOSE}}));
}

TEST_F(Platform, StringsKeepEveryByteOfARecord) {
  // Every byte must survive the round trip unchanged.
  const char bytes[] = "\xB0\x41z\x7F";
  ASSERT_EQ(platform::SetCtrlVal(hParam, ParamCtl::STRinverter, bytes), 0);
  char back[32];
  ASSERT_EQ(platform::GetCtrlVal(hParam, ParamCtl::STRinverter, back, sizeof back), 0);
  EXPECT_STREQ(back, bytes);
  // A three-byte buffer holds the first two bytes and the terminator, so the text is cut short
  // rather than overflowing.
  char small[3];
  platform::GetCtrlVal(hParam, ParamCtl::STRinverter, small, sizeof small);
  EXPECT_STREQ(small, "\xB0\x41");
}

// Text messages show the controller's and the files' bytes one byte one character, as plain
// text, and give back exactly the bytes shown.
TEST_F(Platform, TextMessagesKeepEveryByteAndShowNoMarkup) {
  auto* label = qobject_cast<QLabel*>(Widget("MAIN", "TMversion"));
  ASSERT_NE(label, nullptr);
  const struct {
    const char* bytes;
    const char16_t* shown;
  } cases[] = {
      {"M\xFCller", u"M\u00FCller"},
      {"<h1><font color=red>FW</font></h1>", u"<h1><font color=red>FW</font></h1>"},
      {"\x80\xA0\xFF", u"\u0080\u00A0\u00FF"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(platform::SetCtrlVal(hMain, MainCtl::TMversion, c.bytes), 0);
    EXPECT_EQ(label->text(), QString::fromUtf16(c.shown));
    // Plain text format is what keeps Qt from interpreting the tags.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    char back[64];
    ASSERT_EQ(platform::GetCtrlVal(hMain, MainCtl::TMversion, back, sizeof back), 0);
    // The read gives back exactly the bytes that were written.
    EXPECT_STREQ(back, c.bytes);
  }
}

}  // namespace
