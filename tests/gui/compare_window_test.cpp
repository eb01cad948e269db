// The compare window over the main window, shown for one compare after another: each showing
// lists that compare's lines alone, with its own summary and heading, no tick left from the last
// one, and the keyboard in the table.
#include "platform/compare_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "compare_window_answer.h"
#include "dialog_answer.h"
#include "param_gui_env.h"
#include "platform/loaded_panels.h"

using namespace param_env;

namespace {

class CompareWindowTest : public ProgramOnceTest {
 protected:
  void SetUp() override {
    platform::DisplayPanel(hMainPanel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(platform::detail::FindPanel(hMainPanel)->frame));
  }
};

platform::CompareLine Line(const std::string& field, int group, bool tickable) {
  platform::CompareLine line;
  line.area = "PARAM";
  line.field = field;
  line.element = "-";
  line.ours = "1";
  line.theirs = "2";
  line.group = group;
  line.tickable = tickable;
  return line;
}

// What one showing of the window looked like, before `press` closed it (after `whileUp` ran with
// it, and after ticking `tick`).
struct Showing {
  const QDialog* dialog = nullptr;
  WindowSeen seen;
  bool keyboardInTable = false;
};

Showing Show(
    std::vector<platform::CompareLine>& lines, const std::string& summary,
    const std::string& heading, int tick, QDialogButtonBox::StandardButton press, int* result,
    const std::function<void(QDialog*)>& whileUp = [](QDialog*) {}) {
  Showing showing;
  QObject context;
  AwaitCompareWindow(&context, [&](QDialog* dialog) {
    auto* table = dialog->findChild<QTableWidget*>("TABcompareLines");
    showing.dialog = dialog;
    showing.keyboardInTable = dialog->focusWidget() == table;
    showing.seen.summary = SummaryShown(dialog);
    showing.seen.theirsHeading = table->horizontalHeaderItem(4)->text().toStdString();
    showing.seen.lines = LinesShown(dialog, 2);
    for (int r = 0; r < table->rowCount(); ++r)
      showing.seen.ticks.push_back(table->item(r, 6)->checkState() == Qt::Checked ? 1 : 0);
    whileUp(dialog);
    table->setCurrentCell(tick, 6);
    QTest::keyClick(table, Qt::Key_Space);
    dialog->findChild<QDialogButtonBox*>("buttons")->button(press)->click();
  });
  *result = platform::CompareWindow(summary, heading, lines);
  return showing;
}

TEST_F(CompareWindowTest, ShownAgainItListsOnlyTheNewCompareWithTheKeyboardInTheTable) {
  int result = -1;
  Showing first;
  {
    // Gone before the next showing: a tick there must reach nothing of this compare.
    std::vector<platform::CompareLine> lines = {Line("Alpha", 0, true), Line("Alpha", 0, true),
                                                Line("Beta", 1, false)};
    first = Show(lines, "2 fields differ", "Controller", 0, QDialogButtonBox::Ok, &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(lines[0].keep && lines[1].keep) << "one tick keeps both lines of the field";
  }
  std::vector<platform::CompareLine> lines = {Line("Gamma", 0, true), Line("Gamma", 0, true)};
  const Showing second =
      Show(lines, "1 field differs", "File", 1, QDialogButtonBox::Cancel, &result);

  EXPECT_EQ(second.dialog, first.dialog) << "the same window, shown again";
  EXPECT_TRUE(first.keyboardInTable);
  EXPECT_TRUE(second.keyboardInTable);
  EXPECT_EQ(second.seen.summary, "1 field differs");
  EXPECT_EQ(second.seen.theirsHeading, "File");
  const std::vector<Cells> shown = {{"PARAM", "Gamma"}, {"PARAM", "Gamma"}};
  EXPECT_EQ(second.seen.lines, shown);
  EXPECT_EQ(second.seen.ticks, (std::vector<int>{0, 0})) << "no tick left from the last compare";
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(lines[0].keep || lines[1].keep) << "Cancel leaves the lines as they were";
}

TEST_F(CompareWindowTest, ACompareWhileTheWindowIsUpGetsAWindowOfItsOwn) {
  int result = -1, innerResult = -1;
  std::vector<platform::CompareLine> outer = {Line("Alpha", 0, true)};
  std::vector<platform::CompareLine> inner = {Line("Gamma", 0, true), Line("Delta", 1, true)};
  Showing innerShowing;
  std::vector<Cells> outerAfter;
  const Showing outerShowing = Show(outer, "1 field differs", "Controller", 0, QDialogButtonBox::Ok,
                                    &result, [&](QDialog* dialog) {
                                      innerShowing = Show(inner, "2 fields differ", "File", 0,
                                                          QDialogButtonBox::Cancel, &innerResult);
                                      outerAfter = LinesShown(dialog, 2);
                                    });
  EXPECT_NE(innerShowing.dialog, outerShowing.dialog);
  EXPECT_EQ(innerShowing.seen.lines, (std::vector<Cells>{{"PARAM", "Gamma"}, {"PARAM", "Delta"}}));
  EXPECT_EQ(innerResult, 0);
  EXPECT_EQ(outerAfter, (std::vector<Cells>{{"PARAM", "Alpha"}})) << "the first keeps its lines";
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(outer[0].keep);
}

// The window closed, a message box that follows at once stands over the main window: not over
// the hidden compare window (which may still count as the active one), nor over nothing (no
// window may be active yet).
TEST_F(CompareWindowTest, AMessageRightAfterStandsOverTheMainWindow) {
  int result = -1;
  std::vector<platform::CompareLine> lines = {Line("Alpha", 0, true)};
  Show(lines, "1 field differs", "Controller", 0, QDialogButtonBox::Ok, &result);
  const QWidget* over = nullptr;
  QObject context;
  AnswerDialog(&context, OfKind<QMessageBox>(), [&](QDialog* box) {
    over = box->parentWidget();
    box->accept();
  });
  platform::MessagePopup("Compare", "Done!");
  EXPECT_EQ(over, platform::detail::FindPanel(hMainPanel)->frame.data());
}

}  // namespace
