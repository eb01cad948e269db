// The platform layer on the real forms of screen.uir, offscreen.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A write that fails half-way (here the process may write only 512 bytes per file) leaves the
// file it would have replaced exactly as it was, and reports the failure.
TEST(PlatformFiles, AFailedArrayToFileLeavesTheOldFile) {
  ProjectDir dir;
  const std::string path = dir.file("area.bin");
  const std::string old(700, 'o');
  ASSERT_EQ(ui::ArrayToFile(path.c_str(), old.data(), old.size()), 0);
  ASSERT_EQ(Contents(path), old);

  const std::string fresh(1194, 'n');
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = ui::ArrayToFile(path.c_str(), fresh.data(), fresh.size());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_LT(rc, 0);
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            4)
      << "no temporary file may be left beside screen.uir, dati/, ports/ and the file";

  ASSERT_EQ(ui::ArrayToFile(path.c_str(), fresh.data(), fresh.size()), 0);
  EXPECT_EQ(Contents(path), fresh);
}

}  // namespace
