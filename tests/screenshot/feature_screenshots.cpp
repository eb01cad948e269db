// Pictures of the compare window and of the field search, taken from the running program's modules
// against orvane-sim in real windows (under Xvfb), saved beside the panel pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/compare.h"
#include "app/connect_sequence.h"
#include "app/history_window.h"
#include "app/send_request_par.h"
#include "app/service_history.h"
#include "param_gui_env.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "sim_process.h"

using namespace param_env;

namespace {

bool Save(QWidget* window, const char* name) {
  if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return false;
  platform::ProcessSystemEvents();
  const QPixmap picture = window->grab();
  QDir().mkpath(QStringLiteral(ORVANE_SCREENSHOT_DIR));
  const QString path = QDir(QStringLiteral(ORVANE_SCREENSHOT_DIR)).filePath(QLatin1String(name));
  return picture.width() > 0 && picture.height() > 0 && picture.save(path);
}

class FeatureScreenshots : public ProgramOnceTest {
 protected:
  void SetUp() override { ResetRecords(); }

  testing_support::SimProcess sim;
  testing_support::RecordingPopups popups;
};

// The controller and the panel differ in a scalar, a table element and a ring; one more field
// carries a bypass flag already.
TEST_F(FeatureScreenshots, CompareWindow) {
  ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
  OpenCommPort();
  ASSERT_TRUE(fCommOpen);
  ParamRecord[721] = 1;
  UpdateCheckSums();
  ASSERT_TRUE(SendPar(AREA_PARAM));
  ASSERT_TRUE(SendPar(AREA_CALIB));
  ParamRecord[2] = 146;
  ParamRecord[10] = 0x93;
  ParamRecord[721] = 0;
  std::memcpy(ParamRecord + 738, "GEN-7", 5);
  ByPassMask[63] = 1;
  UpdateCheckSums();
  ASSERT_TRUE(ScatterAllPanels());

  bool saved = false;
  QObject context;
  std::function<void()> answer = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(10, &context, answer);
      return;
    }
    saved = Save(dialog, "compare.png");
    dialog->reject();
  };
  QTimer::singleShot(0, &context, answer);
  EXPECT_EQ(DoCompare(), 1);
  EXPECT_TRUE(saved);
}

// The search box with "vbus" typed and Enter pressed once: the matching captions highlighted and
// the second match scrolled into view.
TEST_F(FeatureScreenshots, FieldSearch) {
  auto* box = qobject_cast<QLineEdit*>(ShownWidget("STRfindField"));
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClicks(box, "vbus");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(Save(box->window(), "search.png"));
  QTest::keyClick(box, Qt::Key_Escape);
}

// The History window after unit 1234 was read and sent a changed set, and a second unit read.
TEST_F(FeatureScreenshots, HistoryWindow) {
  for (const char* name : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"})
    std::filesystem::remove(Dir()->file(name));
  InstallServiceHistory();
  ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
  ASSERT_TRUE(ConnectQuietly("COM7"));
  ASSERT_EQ(DoReadParam(), 1);
  ParamRecord[2] = 146;
  UpdateCheckSums();
  ASSERT_TRUE(ScatterAllPanels());
  ASSERT_EQ(DoSendParam(), 1);
  CloseCommPort();
  ASSERT_EQ(sim.command("serial 0:5678"), "ok");
  ASSERT_TRUE(ConnectQuietly("COM7"));
  ASSERT_EQ(DoReadInfo(), 1);
  CloseCommPort();

  History(hMainPanel, MainCtl::CBhistory, platform::EVENT_COMMIT, nullptr, 0, 0);
  QWidget* window = ShownWidget("HistoryWindow");
  EXPECT_TRUE(Save(window, "history.png"));
  if (window != nullptr) window->close();
}

}  // namespace
