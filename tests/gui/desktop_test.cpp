// The panels as a desktop user meets them, offscreen on the real forms: the window's size, the
// keyboard, screen readers, and the desktop's colour scheme (light or dark).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "dark_palette.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

using screen::Kind;
using Specs = std::span<const screen::ControlSpec>;

// Control ids that received a commit event, in the order they came; SetUp and each key case clear
// it so a check sees only the presses it made.
std::vector<int> gCommits;

// Registered under every control callback name below, so any control of the panels reports here;
// it appends only on EVENT_COMMIT, ignores every other event and always returns 0.
int Record(int, int control, int event, void*, int, int) {
  if (event == platform::EVENT_COMMIT) gCommits.push_back(control);
  return 0;
}
// Panel callback that swallows every panel event and returns 0.
int RecordPanel(int, int, void*, int, int) {
  return 0;
}

// Binds the recorders by name; LoadAsTheProgram calls this before its first LoadPanel.
void RegisterRecorders() {
  for (const char* name : {"SetComPort", "Rescan", "CommOnOff", "Param", "Store", "Load", "Live",
                           "Info", "Exit", "MainTimer", "DoPrmEvent", "SetForcedFunction",
                           "AutoReconnect", "Record", "Plot", "History"}) {
    platform::RegisterCtrlCallback(name, Record);
  }
  platform::RegisterPanelCallback("DlgGenericPanel", RecordPanel);
}

// Panel handles, -1 until loaded; SetUp asserts each is above zero.
struct Panels {
  int main = -1, param = -1, live = -1;
};

// MAIN shown first, PARAM and LIVE built after it, as the program starts.
Panels LoadAsTheProgram() {
  RegisterRecorders();
  Panels p;
  p.main = platform::LoadPanel(0, ORVANE_SCREEN_UIR, screen::MAIN);
  // The main timer is switched off so it does not run while the cases look at the window.
  platform::SetCtrlAttribute(p.main, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  // The title carries the panel handle, so TopWindowOf can tell this window apart from one loaded
  // earlier, as DesktopScheme loads the panels again for each scheme.
  platform::SetPanelAttribute(p.main, platform::ATTR_TITLE,
                              ("window " + std::to_string(p.main)).c_str());
  platform::DisplayPanel(p.main);
  // Lets MAIN show before PARAM and LIVE are built, as at program start.
  platform::ProcessSystemEvents();
  p.param = platform::LoadPanel(p.main, ORVANE_SCREEN_UIR, screen::PARAM);
  p.live = platform::LoadPanel(p.main, ORVANE_SCREEN_UIR, screen::LIVE);
  platform::ProcessSystemEvents();
  return p;
}

// Returns the first visible top-level window whose title matches; nullptr if there is none.
QWidget* TopWindowOf(int mainPanel) {
  const QString title = QString::fromStdString("window " + std::to_string(mainPanel));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == title) return w;
  }
  return nullptr;
}

// Text messages, pictures, slides and timers are not keyboard stops; every other kind is.
bool IsOperable(Kind kind) {
  return kind != Kind::TextMsg && kind != Kind::Picture && kind != Kind::Slide &&
         kind != Kind::Timer;
}

// A control of a form, by its name.
QWidget* Control(QWidget* form, const char* name) {
  // findChild searches all descendants by object name; a null form gives null.
  return form == nullptr ? nullptr : form->findChild<QWidget*>(QString::fromLatin1(name));
}

// The controls of `form` (from its list) that a keyboard must reach: operable, shown, enabled.
std::vector<QWidget*> Reachable(QWidget* form, Specs specs) {
  std::vector<QWidget*> controls;
  for (const screen::ControlSpec& spec : specs) {
    QWidget* w = Control(form, spec.name);
    // Keeps the order of the spec list, so controls.front() is the first listed control that
    // passes.
    if (IsOperable(spec.kind) && w != nullptr && w->isVisible() && w->isEnabled()) {
      controls.push_back(w);
    }
  }
  return controls;
}

// The control that holds the keyboard focus (a spin box's editor counts as the spin box).
QWidget* FocusedControl(const std::vector<QWidget*>& controls) {
  // Walks from the focus widget up its parents and returns the first one in `controls`, so a spin
  // box's inner editor maps to the spin box; if none matches, it returns the raw focus widget,
  // which then shows up as an extra stop.
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (std::find(controls.begin(), controls.end(), w) != controls.end()) return w;
  }
  return QApplication::focusWidget();
}

// The stops the keyboard visits from `start`, pressing `key` until it comes back (at most
// `limit` presses).
std::vector<QWidget*> Stops(QWidget* start, Qt::Key key, const std::vector<QWidget*>& controls,
                            std::size_t limit) {
  // TabFocusReason gives focus as a Tab press would; the first stop is recorded before any key.
  start->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> stops = {FocusedControl(controls)};
  for (std::size_t i = 0; i < limit; ++i) {
    // Each press goes to whatever holds focus now; Backtab is sent with Shift, as a keyboard
    // produces it.
    QTest::keyClick(QApplication::focusWidget(), key,
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QWidget* now = FocusedControl(controls);
    // The round ends when focus returns to the first stop; if it never does, `limit` presses give
    // limit + 1 entries.
    if (now == stops.front()) break;
    stops.push_back(now);
  }
  return stops;
}

// What a child panel shows in the window: its form, and a bar the form keeps in view above it.
QWidget* PanelFrame(QWidget* form) {
  // Climbs until the parent's layout is a QStackedLayout, returning the page inside that layout,
  // which holds the form and its bar; with no such ancestor it returns the top-level widget.
  QWidget* w = form;
  while (w->parentWidget() != nullptr &&
         qobject_cast<QStackedLayout*>(w->parentWidget()->layout()) == nullptr) {
    w = w->parentWidget();
  }
  return w;
}

class Desktop : public testing::Test {
 protected:
  // Runs once for the whole suite, so every Desktop case shares these panels and the window; each
  // case hides the panels it shows. mainSize is taken before any child panel is displayed.
  static void SetUpTestSuite() {
    panels = LoadAsTheProgram();
    window = TopWindowOf(panels.main);
    if (window != nullptr) mainSize = window->size();
  }
  // A failed ASSERT here skips the case body; the window is made active so key presses and focus
  // behave as on a desktop.
  void SetUp() override {
    ASSERT_GT(panels.main, 0);
    ASSERT_GT(panels.param, 0);
    ASSERT_GT(panels.live, 0);
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    gCommits.clear();
  }

  // Searches the shared window by object name; SetUp has already asserted that the window exists.
  static QWidget* Form(const char* name) { return window->findChild<QWidget*>(name); }

  static inline Panels panels;
  static inline QWidget* window = nullptr;
  static inline QSize mainSize;
};

TEST_F(Desktop, TheFirstWindowFitsMainAndGrowsForAChildPanel) {
  // MAIN alone: not the width of the largest child panel.
  const int mainWidth = Form("MAIN")->sizeHint().width();
  const int scrollBar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The slack is one scroll bar's width plus 4 pixels over MAIN's own size hint.
  EXPECT_LE(mainSize.width(), mainWidth + scrollBar + 4);
  // Narrower than PARAM's hint shows the first size was not taken from the largest child.
  EXPECT_LT(mainSize.width(), Form("PARAM")->sizeHint().width());

  platform::DisplayPanel(panels.param);
  platform::ProcessSystemEvents();
  const QSize withParam = window->size();
  // The screen's available geometry excludes areas such as task bars.
  const QSize room = window->screen()->availableGeometry().size();
  EXPECT_GT(withParam.width(), mainSize.width());
  EXPECT_LE(withParam.width(), room.width());
  EXPECT_LE(withParam.height(), room.height());

  // Back to MAIN and on to LIVE: the window never shrinks under the operator.
  platform::HidePanel(panels.param);
  platform::DisplayPanel(panels.live);
  platform::ProcessSystemEvents();
  // Hiding PARAM and showing LIVE must not make the window smaller than it was with PARAM.
  EXPECT_GE(window->width(), withParam.width());
  EXPECT_GE(window->height(), withParam.height());
  platform::HidePanel(panels.live);
}

// Tab goes once through every control of MAIN and of the panel in front, each one shown, and
// comes back to the first; Shift+Tab goes the same way back. Inside a form the keyboard reads like
// a page: it never goes back up to a row above unless it moves on to a column to the right.
TEST_F(Desktop, TabVisitsEveryControlOnceInReadingOrderAndShiftTabGoesBack) {
  const struct {
    const char* form;
    int panel;
    Specs specs;
  } children[] = {{"PARAM", panels.param, ParamCtl::kControls},
                  {"LIVE", panels.live, LiveCtl::kControls}};
  for (const auto& child : children) {
    SCOPED_TRACE(child.form);
    platform::DisplayPanel(child.panel);
    platform::ProcessSystemEvents();
    // MAIN's controls come first, then the child's, looked up inside its PanelFrame so the bar
    // above the form is included.
    std::vector<QWidget*> controls = Reachable(Form("MAIN"), MainCtl::kControls);
    const std::vector<QWidget*> own = Reachable(PanelFrame(Form(child.form)), child.specs);
    controls.insert(controls.end(), own.begin(), own.end());

    // 1000 presses caps the walk if the Tab cycle never returns to its start.
    const std::vector<QWidget*> forward = Stops(controls.front(), Qt::Key_Tab, controls, 1000);
    // Equal sets plus equal sizes mean every control is visited and none twice or extra.
    EXPECT_EQ(std::set<QWidget*>(forward.begin(), forward.end()),
              std::set<QWidget*>(controls.begin(), controls.end()));
    EXPECT_EQ(forward.size(), controls.size());
    for (QWidget* stop : forward) {
      ASSERT_NE(stop, nullptr);
      EXPECT_TRUE(stop->isVisible()) << stop->objectName().toStdString();
    }
    for (std::size_t i = 1; i < forward.size(); ++i) {
      const QWidget* a = forward[i - 1];
      const QWidget* b = forward[i];
      // Pairs with no parent or spanning two windows are not compared.
      if (a->parentWidget() == nullptr || b->window() != a->window()) continue;
      // Uses the form holding `a`; a pair crossing from MAIN into the child, or back, is skipped.
      QWidget* form = Form(child.form)->isAncestorOf(a) ? Form(child.form) : Form("MAIN");
      if (!form->isAncestorOf(b)) continue;
      const QRect ra(a->mapTo(form, QPoint(0, 0)), a->size());
      const QRect rb(b->mapTo(form, QPoint(0, 0)), b->size());
      // `b` may sit at most half of `a`'s height above `a`, or else start right of `a`: with `a`
      // at top 100 and height 20, a `b` at top 90 passes, while a `b` at top 50 passes only if its
      // left is at or beyond a.right().
      EXPECT_TRUE(rb.top() >= ra.top() - ra.height() / 2 || rb.left() >= ra.right())
          << a->objectName().toStdString() << " -> " << b->objectName().toStdString();
    }

    // Backward starts with the same control, so reversing the rest turns [A, C, B] into [A, B, C]
    // when Shift+Tab exactly undoes Tab.
    std::vector<QWidget*> backward = Stops(controls.front(), Qt::Key_Backtab, controls, 1000);
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward);
    platform::HidePanel(child.panel);
  }
}

// Down moves the current row from 0 to 1 while the focus stays on the table; Tab then leaves both
// the table and its cell editors.
TEST_F(Desktop, ATableIsOneStopAndTheArrowKeysMoveInsideIt) {
  platform::DisplayPanel(panels.param);
  auto* table = static_cast<QTableWidget*>(Control(Form("PARAM"), "TABiAcMax"));
  table->setFocus(Qt::TabFocusReason);
  table->setCurrentCell(0, 0);
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(table->currentRow(), 1);
  EXPECT_EQ(QApplication::focusWidget(), table);
  QTest::keyClick(table, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), table);
  EXPECT_FALSE(table->isAncestorOf(QApplication::focusWidget()));
  platform::HidePanel(panels.param);
}

// Alt and the underlined letter press the buttons of MAIN and of the panel shown; Ctrl+O and
// Ctrl+S load and save.
TEST_F(Desktop, AltAndTheUnderlinedLetterPressTheButton) {
  // Cases that omit the modifier get Alt.
  const struct {
    int* panel;
    Qt::Key key;
    int control;
    Qt::KeyboardModifier modifier = Qt::AltModifier;
  } cases[] = {
      {&panels.main, Qt::Key_P, MainCtl::CBparam},
      {&panels.main, Qt::Key_M, MainCtl::CBlive},
      {&panels.main, Qt::Key_I, MainCtl::CBinfo},
      {&panels.main, Qt::Key_L, MainCtl::CBload},
      {&panels.main, Qt::Key_V, MainCtl::CBstore},
      {&panels.main, Qt::Key_T, MainCtl::CBhistory},
      {&panels.main, Qt::Key_X, MainCtl::CBexit},
      {&panels.main, Qt::Key_E, MainCtl::TBcom},
      {&panels.main, Qt::Key_E, MainCtl::TBcom},  // "Close" underlines the same letter
      {&panels.main, Qt::Key_A, MainCtl::CBrescan},
      {&panels.main, Qt::Key_O, MainCtl::CBload, Qt::ControlModifier},
      {&panels.main, Qt::Key_S, MainCtl::CBstore, Qt::ControlModifier},
      {&panels.param, Qt::Key_S, ParamCtl::CBsendParam},
      {&panels.param, Qt::Key_R, ParamCtl::CBreadParam},
      {&panels.param, Qt::Key_B, ParamCtl::CBsendCalib},
      {&panels.param, Qt::Key_C, ParamCtl::CBreadCalib},
      {&panels.param, Qt::Key_N, ParamCtl::CBsendInfo},
      {&panels.param, Qt::Key_F, ParamCtl::CBreadInfo},
      {&panels.param, Qt::Key_O, ParamCtl::CBcompare},
      {&panels.param, Qt::Key_W, ParamCtl::CBcompareFile},
      {&panels.param, Qt::Key_L, MainCtl::CBload},
      {&panels.param, Qt::Key_O, MainCtl::CBload, Qt::ControlModifier},
      {&panels.live, Qt::Key_S, LiveCtl::CBrstSystem},
      {&panels.live, Qt::Key_G, LiveCtl::CBrstGeneration},
      {&panels.live, Qt::Key_R, LiveCtl::CBrstAlarm},
      {&panels.live, Qt::Key_F, LiveCtl::CBrstLife},
      {&panels.live, Qt::Key_O, LiveCtl::CBrstErrorList},
      {&panels.live, Qt::Key_C, LiveCtl::CBcalAnalog},
      {&panels.live, Qt::Key_D, LiveCtl::TBrecord},
      {&panels.live, Qt::Key_U, LiveCtl::CBplot},
      {&panels.live, Qt::Key_S, MainCtl::CBstore, Qt::ControlModifier},
  };
  // Panels shown here stay shown across later cases, so PARAM is still displayed when LIVE's cases
  // run; they are hidden after the loop.
  for (const auto& c : cases) {
    // Names the case in failure output by its key combination, for example Alt+P.
    SCOPED_TRACE(QKeySequence(c.key | c.modifier).toString().toStdString());
    if (*c.panel != panels.main) platform::DisplayPanel(*c.panel);
    platform::ProcessSystemEvents();
    gCommits.clear();
    // Keys go to the window, not to a focused control, as a shortcut from anywhere would.
    QTest::keyClick(window, c.key, c.modifier);
    // A mnemonic presses the button visibly: the click comes when it springs back.
    (void)QTest::qWaitFor([] { return !gCommits.empty(); }, 2000);
    EXPECT_EQ(gCommits, std::vector<int>{c.control});
  }
  // Sets both toggles back to 0, whatever the presses left, so later cases in the shared suite
  // start from the same state.
  for (const auto& [panel, toggle] : {std::pair{panels.main, int{MainCtl::TBcom}},
                                      std::pair{panels.live, int{LiveCtl::TBrecord}}})
    platform::SetCtrlVal(panel, toggle, 0);
  platform::HidePanel(panels.live);
  platform::HidePanel(panels.param);
}

// The letters of the mnemonics of one child panel and of MAIN, both in the window at once.
std::multiset<QChar> MnemonicLetters(std::initializer_list<QWidget*> forms) {
  // Buttons give their text; a label counts only when it has a buddy. QKeySequence::mnemonic turns
  // an ampersand letter into Alt+letter, and its first key becomes the letter. The multiset keeps
  // duplicates so they can be counted.
  std::multiset<QChar> letters;
  for (QWidget* form : forms) {
    for (const QWidget* w : form->findChildren<QWidget*>()) {
      QString text;
      if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
      if (const auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
        text = label->text();
      const QKeySequence mnemonic = QKeySequence::mnemonic(text);
      if (!mnemonic.isEmpty()) letters.insert(QChar(mnemonic[0].key()));
    }
  }
  return letters;
}

// Two controls with one underlined letter would each only take the focus on Alt and the letter.
TEST_F(Desktop, NoTwoControlsShownTogetherUnderlineOneLetter) {
  // Each child is paired with MAIN, as only one child is shown with MAIN at a time.
  for (const char* child : {"PARAM", "LIVE"}) {
    SCOPED_TRACE(child);
    const std::multiset<QChar> letters = MnemonicLetters({Form("MAIN"), Form(child)});
    for (const QChar letter : letters) {
      EXPECT_EQ(letters.count(letter), 1u) << QString(letter).toStdString();
    }
  }
}

TEST_F(Desktop, ScreenReadersHearTheTextsShownAndTheLampsState) {
  const struct {
    QWidget* form;
    int panel;
    int control;
    const char* name;
    const char* role;
  } texts[] = {
      {Form("MAIN"), panels.main, MainCtl::TMversion, "TMversion", "Firmware Version"},
      {Form("MAIN"), panels.main, MainCtl::TMparName, "TMparName", "Parameters Data"},
  };
  for (const auto& t : texts) {
    // SetCtrlVal returns 0 on success; the shown text becomes the accessible name and the role
    // stays the description.
    ASSERT_EQ(platform::SetCtrlVal(t.panel, t.control, "FW 0004 pc-AC 2.17"), 0);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Control(t.form, t.name));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "FW 0004 pc-AC 2.17") << t.name;
    EXPECT_EQ(a->text(QAccessible::Description), t.role) << t.name;
    ASSERT_EQ(platform::SetCtrlVal(t.panel, t.control, ""), 0);
    // With the text emptied, the name falls back to the role.
    EXPECT_EQ(a->text(QAccessible::Name), t.role) << t.name;
  }

  ASSERT_EQ(platform::SetCtrlVal(panels.live, LiveCtl::STRfirmwareRev, "R7"), 0);
  QAccessibleInterface* rev =
      QAccessible::queryAccessibleInterface(Control(Form("LIVE"), "STRfirmwareRev"));
  ASSERT_NE(rev, nullptr);
  // The string control exposes its content as the Value, not the Name.
  EXPECT_EQ(rev->text(QAccessible::Value), "R7");

  QAccessibleInterface* lamp =
      QAccessible::queryAccessibleInterface(Control(Form("LIVE"), "LEDoverSpeed"));
  ASSERT_NE(lamp, nullptr);
  // The lamp is an Indicator named by its label; its checked state and Value of "on" or "off"
  // follow each SetCtrlVal.
  EXPECT_EQ(lamp->role(), QAccessible::Indicator);
  EXPECT_EQ(lamp->text(QAccessible::Name), "Over Speed");
  for (int on : {1, 0}) {
    ASSERT_EQ(platform::SetCtrlVal(panels.live, LiveCtl::LEDoverSpeed, on), 0);
    EXPECT_EQ(lamp->state().checked, on == 1);
    EXPECT_EQ(lamp->text(QAccessible::Value), on == 1 ? "on" : "off");
  }
}

// Relative luminance: each channel is scaled to 0..1, linearised (a linear step below 0.03928,
// otherwise a 2.4 power) and weighted; white gives 1.0 and black 0.
double Luminance(const QColor& c) {
  const auto channel = [](int value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The 0.05 offsets make the ratio finite; the larger luminance over the smaller makes argument
// order irrelevant: white against black gives 1.05 / 0.05 = 21.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a) + 0.05;
  const double lb = Luminance(b) + 0.05;
  return std::max(la, lb) / std::min(la, lb);
}

// The colours the program sets - the link's open green with black text, the light bypass colour
// behind a parameter - stay readable on a light and on a dark scheme, and read back as set.
TEST(DesktopScheme, ColoursTheProgramSetsStayReadableOnLightAndDarkSchemes) {
  // The palette in force before the cases, restored at the end.
  const QPalette original = QApplication::palette();
  const struct {
    const char* scheme;
    QPalette palette;
  } schemes[] = {{"light", QApplication::style()->standardPalette()},
                 {"dark", testing_support::DarkPalette()}};
  for (const auto& s : schemes) {
    SCOPED_TRACE(s.scheme);
    QApplication::setPalette(s.palette);
    // The panels are loaded again after the palette is set, so their widgets are built under this
    // scheme; the new handle gives a new title for TopWindowOf.
    const Panels p = LoadAsTheProgram();
    ASSERT_GT(p.param, 0);
    QWidget* window = TopWindowOf(p.main);
    ASSERT_NE(window, nullptr);
    // MakeColor values are compared with what GetCtrlAttribute reads back.
    const int black = platform::MakeColor(0, 0, 0);
    const int bypass = platform::MakeColor(190, 220, 240);

    platform::SetCtrlAttribute(p.main, MainCtl::TBcom, platform::ATTR_ON_COLOR,
                               platform::MakeColor(0, 255, 0));
    platform::SetCtrlAttribute(p.main, MainCtl::TBcom, platform::ATTR_TEXT_COLOR, black);
    QWidget* link = Control(window->findChild<QWidget*>("MAIN"), "TBcom");
    // Both link states must keep button text at least 3:1 against the button colour.
    for (int open : {1, 0}) {
      platform::SetCtrlVal(p.main, MainCtl::TBcom, open);
      const QPalette pal = link->palette();
      EXPECT_GE(Contrast(pal.color(QPalette::ButtonText), pal.color(QPalette::Button)), 3.0)
          << "open " << open;
    }
    // -1 makes an unfilled read visible as a mismatch.
    int text = -1;
    platform::GetCtrlAttribute(p.main, MainCtl::TBcom, platform::ATTR_TEXT_COLOR, &text);
    EXPECT_EQ(text, black);

    // The search box's placeholder tells what to type: fainter than a value, but read as text.
    QWidget* findField = window->findChild<QWidget*>("STRfindField");
    ASSERT_NE(findField, nullptr);
    const QPalette find = findField->palette();
    // The placeholder needs 4.5:1 against the field background.
    EXPECT_GE(Contrast(find.color(QPalette::PlaceholderText), find.color(QPalette::Base)), 4.5);

    QWidget* paramForm = window->findChild<QWidget*>("PARAM");
    const struct {
      const char* name;
      int id;
    } entries[] = {{"NUMvDriverOn", ParamCtl::NUMvDriverOn},
                   {"RINGmodeSelection", ParamCtl::RINGmodeSelection},
                   {"STRinverter", ParamCtl::STRinverter}};
    // Each entry, undimmed and then dimmed, gets the bypass background; its text must stay at 3:1
    // and the colour must read back unchanged.
    for (int dimmed : {0, 1}) {
      for (const auto& e : entries) {
        platform::SetCtrlAttribute(p.param, e.id, platform::ATTR_DIMMED, dimmed);
        platform::SetCtrlAttribute(p.param, e.id, platform::ATTR_TEXT_BGCOLOR, bypass);
        const QPalette pal = Control(paramForm, e.name)->palette();
        EXPECT_GE(Contrast(pal.color(QPalette::Text), pal.color(QPalette::Base)), 3.0)
            << e.name << " dimmed " << dimmed;
        int bg = -1;
        platform::GetCtrlAttribute(p.param, e.id, platform::ATTR_TEXT_BGCOLOR, &bg);
        EXPECT_EQ(bg, bypass) << e.name;
      }
      platform::SetCtrlAttribute(p.param, ParamCtl::TABiAcMax, platform::ATTR_DIMMED, dimmed);
      // The loop below reads rows 0 to 3 of column 0, which this range is expected to cover.
      platform::SetTableCellRangeAttribute(p.param, ParamCtl::TABiAcMax,
                                           platform::MakeRect(1, 1, 4, 1),
                                           platform::ATTR_TEXT_BGCOLOR, bypass);
      auto* table = static_cast<QTableWidget*>(Control(paramForm, "TABiAcMax"));
      for (int row = 0; row < 4; ++row) {
        const QTableWidgetItem* cell = table->item(row, 0);
        // A cell without its own foreground brush is drawn in the table palette's Text colour, so
        // that colour is checked instead.
        const QColor shown = cell->foreground().style() != Qt::NoBrush
                                 ? cell->foreground().color()
                                 : table->palette().color(QPalette::Text);
        EXPECT_GE(Contrast(shown, cell->background().color()), 3.0) << "row " << row;
      }
    }
    // MAIN is hidden so the next scheme's freshly loaded window is the only visible one with its
    // title.
    platform::HidePanel(p.main);
  }
  QApplication::setPalette(original);
}

}  // namespace
