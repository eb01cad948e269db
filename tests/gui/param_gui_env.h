// Shared by the PARAM panel tests: the program started once per test executable in a scratch
// project folder, the records put back to a known state before each test, and the real widget
// behind a control.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/bypass.h"
#include "app/com_port.h"
#include "app/field_controls.h"
#include "app/panels.h"
#include "app/param_events.h"
#include "app/param_panel.h"
#include "app/send_read_flows.h"
#include "app/startup.h"
#include "app/unsaved_changes.h"
#include "core/par_table.h"
#include "core/records.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"

namespace param_env {

inline std::unique_ptr<testing_support::ProjectDir>& Dir() {
  static std::unique_ptr<testing_support::ProjectDir> dir;
  return dir;
}

// Starts the program's modules anew, hiding the panels of an earlier start. The main timer of the
// program is stopped, so that no poll puts frames on the wire or runs a callback between the steps
// of a test.
inline void StartProgram() {
  if (hMainPanel > 0) {
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
    platform::HidePanel(hParamPanel);
    platform::HidePanel(hMainPanel);
  }
  ASSERT_EQ(StartUp(), 0);
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  platform::DisplayPanel(hParamPanel);
  hCurrPanel = hParamPanel;
}

// Once per test suite: a project folder and the program started in it.
inline void StartOnce() {
  if (Dir()) return;
  Dir() = std::make_unique<testing_support::ProjectDir>();
  StartProgram();
}
// The folder goes while the run-time still stands (it tells the platform on its way out).
inline void FinishOnce() {
  Dir().reset();
}

// Defaults, no bypass flag, fresh checksums, reference copies equal, the panel showing it all.
inline void ResetRecords() {
  if (fCommOpen) CloseCommPort();
  fSendBusy = fReadBusy = false;
  InitParData();
  std::memset(ByPassMask, 0, sizeof ByPassMask);
  UpdateCheckSums();
  InitRefData();
  ShowConfigName("");
  ASSERT_TRUE(ScatterAllPanels());
}

// The one shown widget with this object name: the control of the PARAM panel in front (LIVE has
// controls of the same names, but it is hidden).
inline QWidget* ShownWidget(const char* name) {
  QWidget* found = nullptr;
  int count = 0;
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() == QLatin1String(name) && w->isVisible()) {
      found = w;
      ++count;
    }
  }
  EXPECT_EQ(count, 1) << name;
  return found;
}

inline const char* NameOf(int control) {
  for (const screen::ControlSpec& spec : ParamCtl::kControls)
    if (spec.id == control) return spec.name;
  return "";
}

// What the field search says of its matches, beside the box.
inline std::string FindCountText() {
  char text[64] = "";
  platform::GetCtrlVal(hParamPanel, ParamCtl::TMfindCount, text, sizeof text);
  return text;
}

// The bound controls whose captions are highlighted, in row order.
inline std::vector<int> HighlightedControls() {
  std::vector<int> controls;
  for (const ParDescriptor& row : ParTable) {
    int on = 0;
    EXPECT_GE(
        platform::GetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_HIGHLIGHTED, &on),
        0);
    if (on) controls.push_back(ControlOf(row));
  }
  return controls;
}

inline int Row(int control) {
  return RowOfControl(control);
}

inline std::uint16_t Word(const std::uint8_t* at) {
  return at[0] | at[1] << 8;
}

// The checksum rule written out again: 0xFFFF minus the 16-bit sum of the bytes.
inline std::uint16_t Sum16(const std::uint8_t* data, std::size_t length) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum += data[i];
  return static_cast<std::uint16_t>(0xFFFF - (sum & 0xFFFF));
}

// A suite on the program started once for all its tests (StartOnce), and finished after them.
class ProgramOnceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartOnce(); }
  static void TearDownTestSuite() { FinishOnce(); }
};

// The tests of the search box STRfindField: the program started once for the suite, and before
// each test the records reset and the box found, with the keyboard and empty.
class SearchBoxTest : public ProgramOnceTest {
 protected:
  void SetUp() override {
    ResetRecords();
    box = qobject_cast<QLineEdit*>(ShownWidget("STRfindField"));
    ASSERT_NE(box, nullptr);
    QApplication::setActiveWindow(box->window());
    box->setFocus();
    Key(Qt::Key_Escape);
  }

  void Type(const char* text) { QTest::keyClicks(box, text); }
  void Key(Qt::Key key) { QTest::keyClick(box, key); }

  QLineEdit* box = nullptr;
};

}  // namespace param_env
