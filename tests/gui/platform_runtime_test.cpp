// The run-time side of the platform layer: files and paths, the clock, the cursor and the
// default popups.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dialog_answer.h"
#include "platform/ui.h"
#include "project_dir.h"

namespace {

using testing_support::ProjectDir;

TEST(PlatformClock, TimerCountsSecondsFromItsFirstCall) {
  const double first = platform::Timer();
  const double later = platform::Timer();
  EXPECT_GE(first, 0.0);
  EXPECT_GE(later, first);
  EXPECT_LT(first, 60.0);
}

TEST(PlatformCursor, TheWaitCursorIsTheOverrideCursor) {
  ASSERT_EQ(platform::SetMouseCursor(platform::VAL_HOUR_GLASS_CURSOR), 0);
  int style = -1;
  platform::GetMouseCursor(&style);
  EXPECT_EQ(style, platform::VAL_HOUR_GLASS_CURSOR);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  platform::SetMouseCursor(platform::VAL_DEFAULT_CURSOR);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* file;
};

class PlatformSplitPath : public testing::TestWithParam<SplitCase> {};

TEST_P(PlatformSplitPath, AcceptsBothSeparators) {
  const SplitCase& c = GetParam();
  char drive[64], dir[64], file[64];
  ASSERT_EQ(platform::SplitPath(c.path, drive, dir, file, sizeof dir), 0);
  EXPECT_STREQ(drive, c.drive);
  EXPECT_STREQ(dir, c.dir);
  EXPECT_STREQ(file, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformSplitPath,
    testing::Values(SplitCase{"C:\\Orvane\\dati\\set.prd", "C:", "\\Orvane\\dati\\", "set.prd"},
                    SplitCase{"/home/tech/sets/set.prd", "", "/home/tech/sets/", "set.prd"},
                    SplitCase{"D:/mixed\\path/x.prd", "D:", "/mixed\\path/", "x.prd"},
                    SplitCase{"set.prd", "", "", "set.prd"},
                    SplitCase{"/only/dir/", "", "/only/dir/", ""}));

TEST(PlatformFiles, SplitPathAndMakePathnameReportWhatDoesNotFit) {
  char small[8];
  EXPECT_LT(platform::SplitPath("/a/very/long/folder/f.prd", nullptr, small, nullptr, sizeof small),
            0);
  EXPECT_STREQ(small, "/a/very");
  char path[16];
  ASSERT_EQ(platform::MakePathname("/tmp", "a.prd", path, sizeof path), 0);
  EXPECT_STREQ(path, "/tmp/a.prd");
  ASSERT_EQ(platform::MakePathname("/tmp/", "a.prd", path, sizeof path), 0);
  EXPECT_STREQ(path, "/tmp/a.prd");
  EXPECT_LT(platform::MakePathname("/tmp/folder", "name.prd", path, sizeof path), 0);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlatformFiles, FileToArrayReadsExactlyCountBytes) {
  ProjectDir dir;
  const std::string path = dir.file("area.bin");
  std::ofstream(path, std::ios::binary) << std::string("\x01\x02\x03\x04\x05", 5);
  unsigned char four[4] = {};
  ASSERT_EQ(platform::FileToArray(path.c_str(), four, 4), 0);
  EXPECT_EQ(std::memcmp(four, "\x01\x02\x03\x04", 4), 0);
  unsigned char six[6];
  EXPECT_LT(platform::FileToArray(path.c_str(), six, 6), 0);
  EXPECT_LT(platform::FileToArray(dir.file("missing.bin").c_str(), four, 4), 0);
}

// The settings files and the last parameter file are read at start-up: a pipe or a device in
// their place is refused at once, not waited on for a writer.
TEST(PlatformFiles, ReadsRefuseWhatIsNoRegularFileWithoutWaiting) {
  ProjectDir dir;
  const std::string pipe = dir.file("velkaris.ini");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero")}) {
    unsigned char four[4] = {};
    std::string text;
    EXPECT_LT(platform::FileToArray(path.c_str(), four, 4), 0) << path;
    EXPECT_LT(platform::FileToText(path.c_str(), text, 1024), 0) << path;
  }
}

// A write that fails half-way (here the process may write only 512 bytes per file) leaves the
// file it would have replaced exactly as it was, and reports the failure.
TEST(PlatformFiles, AFailedArrayToFileLeavesTheOldFile) {
  ProjectDir dir;
  const std::string path = dir.file("area.bin");
  const std::string old(700, 'o');
  ASSERT_EQ(platform::ArrayToFile(path.c_str(), old.data(), old.size()), 0);
  ASSERT_EQ(Contents(path), old);

  const std::string fresh(1194, 'n');
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = platform::ArrayToFile(path.c_str(), fresh.data(), fresh.size());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_LT(rc, 0);
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            4)
      << "no temporary file may be left beside screen.uir, dati/, ports/ and the file";

  ASSERT_EQ(platform::ArrayToFile(path.c_str(), fresh.data(), fresh.size()), 0);
  EXPECT_EQ(Contents(path), fresh);
}

// The default popups are real modal dialogs; the test answers them from inside their own loop,
// as soon as one of the expected kind is in front. Should another stand in front for long, or the
// awaited one stay up long after its answer, it is turned down, so that the case fails rather than
// waits for ever in a dialog's loop.
template <typename Dialog, typename Answer>
void WhenShown(Answer answer) {
  AnswerDialog(qApp, OfKind<Dialog>(), [answer](QDialog* d) {
    answer(qobject_cast<Dialog*>(d));
    QTimer::singleShot(20000, d, [d] {
      if (!d->isVisible()) return;
      ADD_FAILURE() << "the dialog stayed up after its answer: " << d->windowTitle().toStdString();
      d->reject();
    });
  });
}

// A file is chosen as the operator chooses it: the name typed into the dialog's name box, then
// OK, with the dialog's own check of the choice. QFileDialog::selectFile would leave the name
// box alone whenever the box already has the focus, which depends on when the window came up.
void ChooseFile(QFileDialog* dialog, const std::string& path) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path));
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its accept() protected
}

TEST(PlatformPopups, MessageAndConfirmAreModalMessageBoxes) {
  WhenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), "Send PARAM Data");
    EXPECT_EQ(box->text(), "Done!");
    box->accept();
  });
  EXPECT_EQ(platform::MessagePopup("Send PARAM Data", "Done!"), 0);

  // A text may carry a file's or the controller's bytes: it is never read as markup.
  WhenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), "<h1>FW</h1>");
    box->accept();
  });
  EXPECT_EQ(platform::MessagePopup("Connect", "<h1>FW</h1>"), 0);

  for (const int yes : {1, 0}) {
    WhenShown<QMessageBox>([yes](QMessageBox* box) {
      EXPECT_EQ(box->windowTitle(), "Quit Application");
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    EXPECT_EQ(platform::ConfirmPopup("Quit Application", "Discard changes?"), yes);
  }
}

TEST(PlatformPopups, TheFileDialogHonoursTheRequestAndTellsNewFromExisting) {
  ProjectDir dir;
  const std::string existing = dir.file("dati/set.prd");
  std::ofstream(existing) << "x";
  platform::FileSelectRequest load;
  load.defaultDirectory = dir.file("dati");
  load.fileSpec = "*.prd";
  load.title = "Load";
  char path[512];

  WhenShown<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Load");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(d->directory().absolutePath().toStdString(), load.defaultDirectory);
    EXPECT_EQ(d->nameFilters(), QStringList{"*.prd (*.prd)"});
    ChooseFile(d, existing);
  });
  EXPECT_EQ(platform::FileSelectPopup(load, path, sizeof path), 1);
  EXPECT_STREQ(path, existing.c_str());

  platform::FileSelectRequest save = load;
  save.title = "Store";
  save.button = platform::VAL_SAVE_BUTTON;
  WhenShown<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    ChooseFile(d, dir.file("dati/new"));
  });
  EXPECT_EQ(platform::FileSelectPopup(save, path, sizeof path), 2);
  EXPECT_EQ(std::string(path), dir.file("dati/new.prd"));

  WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(platform::FileSelectPopup(load, path, sizeof path), 0);
  EXPECT_STREQ(path, "");

  // A name typed with another extension stands for the .prd file. Replacing that file, which the
  // dialog never saw, is asked about by its own name; No chooses nothing.
  for (const int yes : {0, 1}) {
    WhenShown<QFileDialog>([&](QFileDialog* d) {
      ChooseFile(d, dir.file("dati/set.old"));
      WhenShown<QMessageBox>([yes](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Store");
        EXPECT_EQ(box->text(), "set.prd already exists.\nDo you want to replace it?");
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      });
    });
    EXPECT_EQ(platform::FileSelectPopup(save, path, sizeof path), yes);
    EXPECT_EQ(std::string(path), yes ? existing : "");
  }

  // A file to read whose extension differs only in letter case is that very file.
  const std::string capitals = dir.file("dati/UNIT.PRD");
  std::ofstream(capitals) << "x";
  WhenShown<QFileDialog>([&](QFileDialog* d) { ChooseFile(d, capitals); });
  EXPECT_EQ(platform::FileSelectPopup(load, path, sizeof path), 1);
  EXPECT_EQ(std::string(path), capitals);

  // A path that does not fit the caller's buffer is refused, never cut into another name.
  char tiny[16];
  WhenShown<QFileDialog>([&](QFileDialog* d) { ChooseFile(d, existing); });
  EXPECT_LT(platform::FileSelectPopup(load, tiny, sizeof tiny), 0);
  EXPECT_STREQ(tiny, "");
}

}  // namespace
