// The platform layer on the real forms of screen.uir, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"

namespace {

using testing_support::ProjectDir;

struct Fired {
  int panel, control, event;
};
std::vector<Fired> gFired;

int Record(int panel, int control, int event, void*, int, int) {
  gFired.push_back({panel, control, event});
  return 0;
}
int RecordPanel(int panel, int event, void*, int, int) {
  gFired.push_back({panel, 0, event});
  return 0;
}

void RegisterRecorders() {
  for (const char* name : {"SetComPort", "Rescan", "CommOnOff", "Param", "Store", "Load", "Live",
                           "Info", "Exit", "MainTimer", "DoPrmEvent", "SetForcedFunction"}) {
    ui::RegisterCtrlCallback(name, Record);
  }
  ui::RegisterPanelCallback("DlgGenericPanel", RecordPanel);
}

class PlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterRecorders();
    gFired.clear();
    main_ = ui::LoadPanel(0, "screen.uir", screen::MAIN);
    param_ = ui::LoadPanel(main_, "screen.uir", screen::PARAM);
    live_ = ui::LoadPanel(main_, "screen.uir", screen::LIVE);
    ASSERT_GT(main_, 0);
    ASSERT_GT(param_, 0);
    ASSERT_GT(live_, 0);
    // The main timer must not tick into the tests that dispatch events.
    ui::SetCtrlAttribute(main_, MainCtl::TIMglobal, ui::ATTR_ENABLED, 0);
  }

  ProjectDir dir_;
  int main_ = -1, param_ = -1, live_ = -1;
};

TEST_F(PlatformTest, LoadsTheThreePanels) {
  int rows = 0;
  ASSERT_EQ(ui::GetNumTableRows(param_, ParamCtl::TABpwmSinTable_V50, &rows), 0);
  EXPECT_GE(rows, 128);
  double interval = 0;
  ASSERT_EQ(ui::GetCtrlAttribute(main_, MainCtl::TIMglobal, ui::ATTR_INTERVAL, &interval), 0);
  EXPECT_DOUBLE_EQ(interval, 0.2);
}

}  // namespace
