// MAIN's History window on the real panels offscreen: the history filled by the PARAM panel's
// flows against orvane-sim, the window driven through its widgets.
#include "app/history_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/par_files.h"
#include "app/settings.h"
#include "compare_window_answer.h"
#include "dialog_answer.h"
#include "history_gui_env.h"

using namespace param_env;
using testing_support::Popup;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Local time written out again, as the window must show it.
std::string Local(std::int64_t timeMs, const char* format = "%Y-%m-%d %H:%M:%S") {
  // Milliseconds are cut to whole seconds, e.g. 1700 ms gives second 1, because the window shows
  // no fraction.
  const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
  std::tm parts{};
  // localtime_r uses the process's time zone, the same one the window converts with.
  localtime_r(&seconds, &parts);
  char text[32];
  // 32 bytes holds the longest format used here: 19 characters plus the terminator.
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The whole file is read as binary. A file that cannot be opened gives no bytes.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// This collects each row's texts, leaving out rows the window has hidden unless shownOnly is
// false. It relies on every cell holding an item.
std::vector<Cells> Rows(QTableWidget* table, bool shownOnly = true) {
  std::vector<Cells> rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    if (shownOnly && table->isRowHidden(r)) continue;
    Cells cells;
    for (int c = 0; c < table->columnCount(); ++c)
      cells.push_back(table->item(r, c)->text().toStdString());
    rows.push_back(cells);
  }
  return rows;
}

class HistoryWindowTest : public history_env::HistoryGuiTest {
 protected:
  // The history is closed before the base class finishes the program.
  static void TearDownTestSuite() {
    CloseHistory();
    HistoryGuiTest::TearDownTestSuite();
  }
  void SetUp() override {
    HistoryGuiTest::SetUp();
    // The Save test checks that Save As leaves the remembered file empty, so it must start empty.
    InitData.lastParFile[0] = '\0';
  }
  void TearDown() override {
    // Closing the window means the next OpenWindow finds only the window it has just shown.
    if (window != nullptr) window->close();
    HistoryGuiTest::TearDown();
  }

  // Unit 1234 read, then sent with vDriverOn 14.4 -> 14.6 and the second iAcMax 66.0 -> 65.9.
  void ReadThenSendTwoChanges() {
    ASSERT_EQ(DoReadParam(), 1);
    // Bytes 2 and 10 carry the two changes. UpdateCheckSums then rewrites the sums, which is why
    // the compare lists parChecksum as a third field that differs.
    ParamRecord[2] = 146;
    ParamRecord[10] = 0x93;
    UpdateCheckSums();
    ASSERT_TRUE(ScatterAllPanels());
    ASSERT_EQ(DoSendParam(), 1);
  }

  // The same controller answering as unit 5678, read once.
  void ReadInfoOfAnotherUnit() {
    // The port is closed first so the new connection reads the identification record with the new
    // serial.
    CloseCommPort();
    ASSERT_EQ(sim.command("serial 0:5678"), "ok");
    ASSERT_TRUE(ConnectQuietly("COM7"));
    ASSERT_EQ(DoReadInfo(), 1);
  }

  void OpenWindow() {
    popups.clear();
    // This calls MAIN's History callback as a commit on CBhistory, as the operator's click does.
    History(hMainPanel, MainCtl::CBhistory, platform::EVENT_COMMIT, nullptr, 0, 0);
    // qobject_cast gives null if the shown widget is not a QDialog, and the ASSERT stops the test
    // there.
    window = qobject_cast<QDialog*>(ShownWidget("HistoryWindow"));
    ASSERT_NE(window, nullptr);
    units = window->findChild<QTableWidget*>("TABhistoryUnits");
    timeline = window->findChild<QTableWidget*>("TABhistoryTimeline");
  }
  QPushButton* Button(const char* name) { return window->findChild<QPushButton*>(name); }
  // Chooses the timeline's lines as Shift and the arrow keys would.
  void Choose(int first, int last) {
    // The first line becomes current and chosen; each Shift+Down adds one more. For example,
    // Choose(1, 1) chooses one line and Choose(0, 1) chooses two.
    timeline->setCurrentCell(first, 0);
    for (int r = first; r < last; ++r) QTest::keyClick(timeline, Qt::Key_Down, Qt::ShiftModifier);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Popup& p : popups.seen())
      if (p.kind == Popup::Message) texts.push_back(p.title + "|" + p.text + "|" + p.details);
    return texts;
  }

  QDialog* window = nullptr;
  QTableWidget* units = nullptr;
  QTableWidget* timeline = nullptr;
};

TEST_F(HistoryWindowTest, ListsTheUnitsAndFindsOneBySerialOrProduct) {
  ReadThenSendTwoChanges();
  ReadInfoOfAnotherUnit();
  const std::vector<history::Entry> first = Entries(1234), second = Entries(5678);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 1u);
  const std::string product = std::to_string(first[0].unit.productCode);
  OpenWindow();
  EXPECT_TRUE(popups.seen().empty());
  // Each unit row holds the serial, the product code, the time of the unit's newest entry and its
  // number of entries. For 1234 the newest entry is the send, first[1].
  EXPECT_EQ(Rows(units), (std::vector<Cells>{{"1234", product, Local(first[1].timeMs), "2"},
                                             {"5678", product, Local(second[0].timeMs), "1"}}));

  auto* find = window->findChild<QLineEdit*>("STRhistoryFind");
  // "56" leaves only 5678 shown, and the timeline follows it with that unit's one INFO entry.
  QTest::keyClicks(find, "56");
  EXPECT_EQ(Rows(units), (std::vector<Cells>{{"5678", product, Local(second[0].timeMs), "1"}}));
  ASSERT_EQ(timeline->rowCount(), 1);
  EXPECT_EQ(timeline->item(0, 1)->text().toStdString(), "Receive INFO Data");

  // "99" leaves no unit shown, so the timeline empties and nothing can be loaded.
  find->setText(QStringLiteral("99"));
  EXPECT_TRUE(Rows(units).empty());
  EXPECT_EQ(timeline->rowCount(), 0);
  EXPECT_FALSE(Button("CBhistoryLoad")->isEnabled());
  find->clear();
  EXPECT_EQ(Rows(units).size(), 2u);
}

TEST_F(HistoryWindowTest, TheTimelineShowsTheUnitsEntriesNewestFirst) {
  ReadThenSendTwoChanges();
  // The simulator stops answering after block 3, so this third entry is a failed send.
  ASSERT_EQ(sim.command("fault silence-after-block:3"), "ok");
  ASSERT_EQ(DoSendParam(), 1);
  const std::vector<history::Entry> entries = Entries(1234);
  ASSERT_EQ(entries.size(), 3u);
  // All three entries come from the same user and host, so the first one's pair stands for every
  // row.
  const std::string by = entries[0].user + "@" + entries[0].host;
  OpenWindow();
  // The rows run newest first, with columns for time, action, outcome, an empty fourth column
  // here, and user@host.
  EXPECT_EQ(Rows(timeline),
            (std::vector<Cells>{
                {Local(entries[2].timeMs), "Send PARAM Data", "Parameters error occurred!", "", by},
                {Local(entries[1].timeMs), "Send PARAM Data", "done", "", by},
                {Local(entries[0].timeMs), "Receive PARAM Data", "done", "", by}}));
  // The "&" marks the mnemonic letter of the label's text.
  EXPECT_EQ(window->findChild<QLabel*>("TMhistoryTimeline")->text().toStdString(),
            "Time&line of unit 1234");

  // A read while the window is open shows at once, the entry chosen staying chosen.
  Choose(1, 1);
  ASSERT_EQ(sim.command("fault none"), "ok");
  ASSERT_EQ(DoReadCalib(), 1);
  ASSERT_EQ(timeline->rowCount(), 4);
  EXPECT_EQ(timeline->item(0, 1)->text().toStdString(), "Receive CALIB Data");
  EXPECT_EQ(timeline->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(timeline->item(2, 0)->isSelected());
}

TEST_F(HistoryWindowTest, TwoEntriesCompareReadOnlyWithTheFieldsAsThePanelShowsThem) {
  ReadThenSendTwoChanges();
  const std::vector<history::Entry> entries = Entries(1234);
  ASSERT_EQ(entries.size(), 2u);
  // The word at offset 970 of each stored PARAM area is what the compare's parChecksum row must
  // show.
  const int readSum = Word(entries[0].param.data() + 970);
  const int sentSum = Word(entries[1].param.data() + 970);
  const Bytes panel(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  OpenWindow();
  // Compare needs two chosen lines and Load needs exactly one, so neither works at first, and two
  // lines enable Compare but not Load.
  EXPECT_FALSE(Button("CBhistoryCompare")->isEnabled());
  Choose(0, 1);
  ASSERT_TRUE(Button("CBhistoryCompare")->isEnabled());
  EXPECT_FALSE(Button("CBhistoryLoad")->isEnabled());

  ViewAnswer answer;
  QTest::mouseClick(Button("CBhistoryCompare"), Qt::LeftButton);
  ASSERT_TRUE(answer.seen().shown);
  EXPECT_EQ(answer.seen().summary, "3 fields differ in PARAM");
  EXPECT_EQ(answer.seen().oursHeading, Local(entries[0].timeMs) + " Receive PARAM Data");
  EXPECT_EQ(answer.seen().theirsHeading, Local(entries[1].timeMs) + " Send PARAM Data");
  // The older entry is "ours" and the newer one "theirs". vDriverOn has no index ("-"), and iAcMax
  // shows index 2 for its second cell.
  EXPECT_EQ(answer.seen().lines,
            (std::vector<Cells>{
                {"PARAM", "vDriverOn", "-", "14.4", "14.6"},
                {"PARAM", "iAcMax", "2", "66.0", "65.9"},
                {"PARAM", "parChecksum", "-", std::to_string(readSum), std::to_string(sentSum)}}));
  EXPECT_TRUE(answer.seen().flagsHidden);
  EXPECT_TRUE(answer.seen().closeOnly);
  // Comparing only reads the stored areas; the panel's record is as it was before the window
  // opened.
  EXPECT_EQ(Bytes(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), panel);
  EXPECT_TRUE(popups.seen().empty());
}

TEST_F(HistoryWindowTest, LoadIntoPanelTakesTheEntrysParamAndNamesTheEntry) {
  ReadThenSendTwoChanges();
  const std::vector<history::Entry> entries = Entries(1234);
  ASSERT_EQ(entries.size(), 2u);
  // The records are reset so that anything in ParamRecord afterwards can only come from the loaded
  // entry.
  ResetRecords();
  const Bytes calib(CalibRecord, CalibRecord + CALIB_RECORD_SIZE);
  OpenWindow();
  // The timeline runs newest first, so row 1 is the read and row 0 the send.
  Choose(1, 1);  // the read
  QTest::mouseClick(Button("CBhistoryLoad"), Qt::LeftButton);
  EXPECT_TRUE(popups.seen().empty());
  EXPECT_EQ(Bytes(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), entries[0].param);
  // Load sets the reference record as well as the panel's record.
  EXPECT_EQ(Bytes(refParam, refParam + PARAM_RECORD_SIZE), entries[0].param);
  EXPECT_EQ(Bytes(CalibRecord, CalibRecord + CALIB_RECORD_SIZE), calib);  // the entry has none
  char name[256];
  GetConfigName(name);
  EXPECT_EQ(std::string(name), "History " + Local(entries[0].timeMs, "%Y-%m-%d %H:%M") + " read");
  double shown = 0;
  platform::GetCtrlVal(hParamPanel, ParamCtl::NUMvDriverOn, &shown);
  // 14.4 is the read's value, before the send changed byte 2 to 146, shown as 14.6.
  EXPECT_DOUBLE_EQ(shown, 14.4);

  // An entry without a PARAM area changes nothing and says why.
  ReadInfoOfAnotherUnit();
  const Bytes param(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  OpenWindow();
  // Filtering on 5678 leaves that unit's INFO entry, which holds no PARAM area.
  window->findChild<QLineEdit*>("STRhistoryFind")->setText(QStringLiteral("5678"));
  QTest::mouseClick(Button("CBhistoryLoad"), Qt::LeftButton);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Load|Some error occurred...|the entry holds no sound PARAM area"});
  EXPECT_EQ(Bytes(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), param);
}

TEST_F(HistoryWindowTest, SaveAsWritesTheBytesSaveWritesAfterLoadingTheEntry) {
  ReadThenSendTwoChanges();
  const std::vector<history::Entry> entries = Entries(1234);
  ASSERT_EQ(entries.size(), 2u);
  // The panel differs from the read in PARAM and carries a flag the read did not.
  ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));
  const Bytes panel(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  const Bytes panelFlags(ByPassMask, ByPassMask + 128);
  const Bytes referenceFlags(refByPass, refByPass + 128);
  const std::string saved = Dir()->file("from-history.prd");
  const std::string stored = Dir()->file("stored.prd");
  OpenWindow();
  Choose(1, 1);  // the read
  // The next file dialog is scripted to answer with `saved`.
  popups.answerFile(2, saved);
  QTest::mouseClick(Button("CBhistorySave"), Qt::LeftButton);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "Store parameters data");
  // The suggested name is built from the serial, "History", the entry's time with "_" in place of
  // ":", and "read.prd".
  EXPECT_EQ(popups.seen()[0].text,
            "1234 History " + Local(entries[0].timeMs, "%Y-%m-%d %H_%M") + " read.prd");
  // The panel and the remembered file are left alone.
  EXPECT_EQ(Bytes(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), panel);
  EXPECT_EQ(Bytes(ByPassMask, ByPassMask + 128), panelFlags);
  EXPECT_EQ(Bytes(refByPass, refByPass + 128), referenceFlags);
  EXPECT_STREQ(InitData.lastParFile, "");

  // Loading the entry and then storing it through MAIN's Store must write the very bytes Save As
  // wrote.
  QTest::mouseClick(Button("CBhistoryLoad"), Qt::LeftButton);
  popups.answerFile(2, stored);
  Store(hMainPanel, MainCtl::CBstore, platform::EVENT_COMMIT, nullptr, 0, 0);
  const Bytes file = FileBytes(saved);
  // The 1194 bytes split into a 16-byte head, the 972-byte PARAM area at 16..988, unchecked bytes
  // up to 1064, and the 130 bytes of the mask from 1064.
  ASSERT_EQ(file.size(), 1194u);
  EXPECT_EQ(file, FileBytes(stored));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
            (Bytes{'0', '0', '0', '4', 'p', 'c', 'A', 'C', 0, 0, 0, 0, 0, 0, 0xB5, 0xE0}));
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 988), entries[0].param);
  Bytes noFlag(BYPASS_MASK_SIZE, 0);
  // The mask in the file is all zero except bytes 128 and 129: the read carried no flag, and the
  // panel's iAcMax flag was not taken.
  noFlag[128] = noFlag[129] = 0xFF;
  EXPECT_EQ(Bytes(file.begin() + 1064, file.end()), noFlag);

  // A file that cannot be written gets Store's message.
  popups.clear();
  // The folder does not exist, so the file cannot be created.
  popups.answerFile(2, Dir()->file("no-such-folder/set.prd"));
  QTest::mouseClick(Button("CBhistorySave"), Qt::LeftButton);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Store|Some error occurred...|", 0), 0u) << Messages()[0];
}

// "Service report..." offers a visit to the unit chosen, and only while one is.
TEST_F(HistoryWindowTest, ServiceReportOffersAVisitToTheChosenUnit) {
  ReadThenSendTwoChanges();
  OpenWindow();
  std::string heading;
  QObject context;
  // When TimeRangeDialog shows, its unit heading is read and the dialog is rejected, as Cancel
  // would.
  AnswerDialog(&context, Named("TimeRangeDialog"), [&](QDialog* dialog) {
    heading = dialog->findChild<QLabel*>("TMrangeUnit")->text().toStdString();
    dialog->reject();
  });
  QTest::mouseClick(Button("CBhistoryReport"), Qt::LeftButton);
  EXPECT_EQ(heading, "The entries of unit 1234 between:");
  // Cancelling the range means no file dialog follows.
  EXPECT_TRUE(popups.seen().empty());  // cancelled: no file asked for

  window->findChild<QLineEdit*>("STRhistoryFind")->setText(QStringLiteral("99"));
  // With no unit shown there is nothing to report on.
  EXPECT_FALSE(Button("CBhistoryReport")->isEnabled());
}

// Every control is reached with Tab, in the order of the window, and named for screen readers.
TEST_F(HistoryWindowTest, TheKeyboardReachesEveryControlAndEachHasAName) {
  ReadThenSendTwoChanges();
  OpenWindow();
  // Focus and key events reach the window only once it is the active window.
  window->activateWindow();
  QApplication::setActiveWindow(window);
  auto* find = window->findChild<QLineEdit*>("STRhistoryFind");
  find->setFocus(Qt::TabFocusReason);
  // Compare takes focus only while it is enabled, so two lines are chosen before focus returns to
  // the find field.
  Choose(0, 1);  // Compare enabled
  find->setFocus(Qt::TabFocusReason);
  std::vector<std::string> stops;
  // Eight Tab presses go round the six stops and start again. Load, which two chosen lines
  // disable, is never reached.
  for (int i = 0; i < 8; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->accessibleName().isEmpty()) << focus->objectName().toStdString();
    stops.push_back(focus->objectName().toStdString());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  EXPECT_EQ(stops,
            (std::vector<std::string>{"STRhistoryFind", "TABhistoryUnits", "TABhistoryTimeline",
                                      "CBhistoryCompare", "CBhistoryReport", "CBhistoryClose",
                                      "STRhistoryFind", "TABhistoryUnits"}));
  // Alt+U and Alt+F are the mnemonics of labels whose buddies are the units table and the find
  // field.
  QTest::keyClick(window, Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), units);
  QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), find);
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
