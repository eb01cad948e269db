// Start-up and shutdown of the whole program on the real panels.
#include "app/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/late_live_panel.h"
#include "app/panel_switch.h"
#include "app/panels.h"
#include "platform/start_up.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"
#include "start_files.h"

namespace fs = std::filesystem;
using testing_support::ProjectDir;
using testing_support::RecordingPopups;
using testing_support::SettingsNaming;
using testing_support::WriteBytes;
using testing_support::ZeroParFile;

namespace {

constexpr const char* kTitle = "Orvane_USER 0004 pc-AC";
constexpr int kNotQuit = 99;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QWidget* VisibleWindowTitled(const char* title) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == title) return w;
  }
  return nullptr;
}

int VisibleWindowCount() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) count += w->isVisible() ? 1 : 0;
  return count;
}

class StartUpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // First a start-up in a folder without screen.uir, which must fail before any window shows.
    char scratch[] = "/tmp/orvane-nouir-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    platform::SetProjectDirForTesting(scratch);
    failedStart = StartUp();
    windowsAfterFailedStart = VisibleWindowCount();
    fs::remove_all(scratch);

    dir = new ProjectDir;
    WriteBytes(dir->file("myset.prd"), ZeroParFile());
    WriteBytes(dir->file("velkaris.ini"), SettingsNaming(dir->file("myset.prd")));
    goodStart = StartUp();
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  static inline ProjectDir* dir = nullptr;
  static inline int failedStart = 0;
  static inline int windowsAfterFailedStart = -1;
  static inline int goodStart = -1;
};

TEST_F(StartUpTest, ShowsMainWithTitleAndTheLastFilesName) {
  ASSERT_EQ(goodStart, 0);
  EXPECT_EQ(hCurrPanel, hMainPanel);
  char title[64] = "";
  ASSERT_GE(platform::GetPanelAttribute(hMainPanel, platform::ATTR_TITLE, title, sizeof title), 0);
  EXPECT_STREQ(title, kTitle);
  EXPECT_NE(VisibleWindowTitled(kTitle), nullptr);

  char name[256];
  GetConfigName(name);
  EXPECT_STREQ(name, "myset");
  // The progress bar shows only while a transfer runs.
  for (int control : {MainCtl::TMdebug1, MainCtl::TMdebug2, MainCtl::TMdebug3, MainCtl::TMdebug4,
                      MainCtl::TMdebug5, MainCtl::NSprogressBar}) {
    int visible = -1;
    ASSERT_GE(platform::GetCtrlAttribute(hMainPanel, control, platform::ATTR_VISIBLE, &visible), 0);
    EXPECT_EQ(visible, 0) << control;
  }
}

TEST_F(StartUpTest, WithoutThePanelResourceStartUpFailsBeforeAnyWindow) {
  EXPECT_EQ(failedStart, -1);
  EXPECT_EQ(windowsAfterFailedStart, 0);
}

TEST_F(StartUpTest, LeavingRightAfterStartUpAsksNothingAndShutDownWritesTheSettings) {
  ASSERT_EQ(goodStart, 0);
  RecordingPopups popups;
  QWidget* window = VisibleWindowTitled(kTitle);
  ASSERT_NE(window, nullptr);
  auto* exitButton = window->findChild<QAbstractButton*>("CBexit");
  ASSERT_NE(exitButton, nullptr);

  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { platform::QuitUserInterface(kNotQuit); });
  fallback.start(5000);
  QTimer::singleShot(0, [exitButton] { QTest::mouseClick(exitButton, Qt::LeftButton); });
  EXPECT_EQ(platform::RunUserInterface(), 0);
  EXPECT_TRUE(popups.seen().empty());

  fs::remove(dir->file("velkaris.ini"));
  ShutDown();
  const std::vector<std::uint8_t> settings = ReadBytes(dir->file("velkaris.ini"));
  ASSERT_EQ(settings.size(), 262u);
  EXPECT_EQ(settings[0], 0x00);
  EXPECT_EQ(settings[1], 0x00);
  EXPECT_STREQ(reinterpret_cast<const char*>(settings.data() + 2), dir->file("myset.prd").c_str());
}

// What the first paint of MAIN found, seen from a call queued before the rest of the start-up.
struct AtFirstPaint {
  char configName[256] = "unset";
  int paramPanel = -2;
  int ticking = -1;
  bool hadIcon = true;
};
AtFirstPaint gAtFirstPaint;

void NoteFirstPaint() {
  GetConfigName(gAtFirstPaint.configName);
  gAtFirstPaint.paramPanel = hParamPanel;
  platform::GetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED,
                             &gAtFirstPaint.ticking);
  gAtFirstPaint.hadIcon = !QApplication::windowIcon().isNull();
}

// The program's own order: MAIN is shown with nothing built behind it and no tick due; PARAM,
// the last file's name and the settled records come right after MAIN's first paint, and only then
// does the timer tick and do the windows get the program's icon; LIVE comes after the events
// pending by then.
TEST(StartUpOrder, MainIsPaintedBeforeParamAndLiveAreBuilt) {
  ProjectDir dir;
  WriteBytes(dir.file("myset.prd"), ZeroParFile());
  WriteBytes(dir.file("velkaris.ini"), SettingsNaming(dir.file("myset.prd")));
  const int paramBefore = hParamPanel;
  const int liveBefore = hLivePanel;
  platform::IdentifyProgram("orvane-user", "com.velkaris.orvane_user");
  ASSERT_EQ(ShowMainFirst(), 0);
  ASSERT_EQ(platform::CallAfterFirstPaint(hMainPanel, NoteFirstPaint), 0);
  ASSERT_EQ(FinishStartUpAfterFirstPaint(), 0);
  EXPECT_EQ(hParamPanel, paramBefore);
  EXPECT_NE(VisibleWindowTitled(kTitle), nullptr);

  for (int i = 0; i < 500 && hLivePanel == liveBefore; ++i) {
    platform::ProcessSystemEvents();
    usleep(10'000);
  }
  EXPECT_STREQ(gAtFirstPaint.configName, "");
  EXPECT_EQ(gAtFirstPaint.paramPanel, paramBefore);
  EXPECT_EQ(gAtFirstPaint.ticking, 0);
  EXPECT_FALSE(gAtFirstPaint.hadIcon);
  EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(128, 128)));

  EXPECT_GT(hParamPanel, 0);
  EXPECT_NE(hParamPanel, paramBefore);
  EXPECT_GT(hLivePanel, hParamPanel);
  char name[256] = "";
  GetConfigName(name);
  EXPECT_STREQ(name, "myset");
  int ticking = -1;
  platform::GetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, &ticking);
  EXPECT_EQ(ticking, 1);
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
}

// An operator who clicks Live before the start-up has come to build it finds it all the same.
TEST(StartUpOrder, LiveClickedBeforeItIsBuiltIsBuiltThen) {
  ProjectDir dir;
  const int liveBefore = hLivePanel;
  ASSERT_EQ(ShowMainFirst(), 0);
  ASSERT_TRUE(FinishStartUp());
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  EXPECT_EQ(hLivePanel, liveBefore);
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_NE(hLivePanel, liveBefore);
  EXPECT_GT(hLivePanel, hParamPanel);
  EXPECT_EQ(hCurrPanel, hLivePanel);
  EXPECT_TRUE(EnsureLivePanel());
  const int built = hLivePanel;
  Info(hMainPanel, MainCtl::CBinfo, platform::EVENT_COMMIT, nullptr, 0, 0);
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_EQ(hLivePanel, built);
}

// The program itself, copied into a folder without screen.uir: it ends with -1 on its own
// (a shown window would keep it in its event loop) and never reaches the settings write.
TEST(StartUpProcess, MissingPanelResourceEndsTheProgramWithMinusOne) {
  char scratch[] = "/tmp/orvane-nouir-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string program = std::string(scratch) + "/orvane-user";
  fs::copy_file(ORVANE_USER_PATH, program);
  fs::create_directory(std::string(scratch) + "/dati");

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(scratch) != 0) _exit(120);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 600 && done == 0; ++i) {  // up to 30 s for a slow machine
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) usleep(50'000);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program did not end";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_FALSE(fs::exists(std::string(scratch) + "/velkaris.ini"));
  fs::remove_all(scratch);
}

}  // namespace
