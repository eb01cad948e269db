// The forms as Qt Designer 6 saves them load, and a form the program cannot use is refused with
// one line on standard error that names the form, the control and the fault.
//
// The forms in resources/ are kept as Designer saves them (geometry of the top widget,
// native="true" on custom widgets, stdset="0" on spacers, <row/> and <column/> of tables, ...).
// What a later save may add besides is applied to a copy of them here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/checked_panel_resource.h"
#include "app/startup.h"
#include "platform/form_check.h"
#include "platform/start_up.h"
#include "platform/ui.h"
#include "screen.h"

namespace fs = std::filesystem;

namespace {

const std::string kForms = std::string(ORVANE_SOURCE_DIR) + "/resources/";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "orvane-forms-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Packs MAIN, PARAM and LIVE (from these texts; an empty text leaves the form out) with the logo
// into dir/screen.uir, with Qt's resource compiler as the build packs the real one.
bool PackResource(const ScratchDir& dir, const std::string& main, const std::string& param,
                  const std::string& live) {
  std::string qrc = "<RCC><qresource prefix=\"/\">";
  const std::pair<const char*, const std::string*> forms[] = {
      {"MAIN.ui", &main}, {"PARAM.ui", &param}, {"LIVE.ui", &live}};
  for (const auto& [alias, text] : forms) {
    if (text->empty()) continue;
    WriteText(dir.file(alias), *text);
    qrc += std::string("<file>") + alias + "</file>";
  }
  fs::copy_file(kForms + "logo@2x.png", dir.file("logo@2x.png"));
  qrc += "<file>logo@2x.png</file></qresource></RCC>";
  WriteText(dir.file("screen.qrc"), qrc);
  const std::string command = std::string(ORVANE_RCC_PATH) + " --binary -o '" +
                              dir.file("screen.uir") + "' '" + dir.file("screen.qrc") + "'";
  return std::system(command.c_str()) == 0;
}

struct Outcome {
  int status = -1;  // exit status, -1 when the program did not end by itself
  std::string standardError;
};

// The program itself, copied into `dir` (which holds its screen.uir).
Outcome RunProgramIn(const ScratchDir& dir) {
  const std::string program = dir.file("orvane-user");
  fs::copy_file(ORVANE_USER_PATH, program);
  fs::create_directory(dir.file("dati"));
  const std::string errors = dir.file("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(120);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // As on a desktop session: without it Qt itself warns on standard error.
    setenv("XDG_RUNTIME_DIR", dir.file("").c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  Outcome outcome;
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 600 && done == 0; ++i) {  // up to 30 s for a slow machine
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) usleep(50'000);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  outcome.standardError = ReadText(errors);
  return outcome;
}

// `text` with `from` replaced by `to` once; empty (so the case fails) when `from` is not there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return {};
  return text.replace(at, from.size(), to);
}

// `text` without the property `property` of the widget `widget`.
std::string WithoutProperty(const std::string& text, const std::string& widget,
                            const std::string& property) {
  const std::size_t owner = text.find("name=\"" + widget + "\"");
  const std::size_t from = text.find("<property name=\"" + property + "\"", owner);
  const std::size_t to = text.find("</property>", from);
  if (owner == std::string::npos || from == std::string::npos) return {};
  std::string cut = text;
  return cut.erase(from, to + std::string("</property>").size() - from);
}

// The form with what a save in Designer may add to one at any time: its grid settings, the
// default spacing of layouts, a tab order and a string marked as not for translation. Empty (so
// the test fails) when the form has no place for one of them.
std::string AsDesignerSavesIt(const std::string& form) {
  static const std::regex widget("<widget class=\"[^\"]+\" name=\"([^\"]+)\"");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(form.begin(), form.end(), widget);
       it != std::sregex_iterator() && names.size() < 3; ++it) {
    names.push_back((*it)[1]);
  }
  if (names.size() < 3) return {};
  const std::string layoutAndTabs =
      " <layoutdefault spacing=\"6\" margin=\"9\"/>\n <tabstops>\n  <tabstop>" + names[1] +
      "</tabstop>\n  <tabstop>" + names[2] + "</tabstop>\n </tabstops>\n <resources/>";
  const std::string grid =
      " <connections/>\n <designerdata>\n  <property name=\"gridDeltaX\">\n   <number>5</number>\n"
      "  </property>\n </designerdata>";
  return Replaced(Replaced(Replaced(form, "<string>", "<string notr=\"true\">"), " <resources/>",
                           layoutAndTabs),
                  " <connections/>", grid);
}

TEST(DesignerForms, TheFormsAsDesignerSavesThemLoadIntoPanels) {
  const std::string mainForm = AsDesignerSavesIt(ReadText(kForms + "main.ui"));
  const std::string paramForm = AsDesignerSavesIt(ReadText(kForms + "param.ui"));
  const std::string liveForm = AsDesignerSavesIt(ReadText(kForms + "live.ui"));
  ASSERT_FALSE(mainForm.empty() || paramForm.empty() || liveForm.empty())
      << "a form lost its usual parts";
  ScratchDir dir;
  ASSERT_TRUE(PackResource(dir, mainForm, paramForm, liveForm));
  RegisterCallbacks();
  const std::string uir = dir.file("screen.uir");
  const int main = platform::LoadPanelAndCheckResource(uir.c_str(), screen::MAIN);
  ASSERT_GT(main, 0);
  EXPECT_GT(platform::LoadPanel(main, uir.c_str(), screen::PARAM), 0);
  EXPECT_GT(platform::LoadPanel(main, uir.c_str(), screen::LIVE), 0);
}

struct Refused {
  const char* fault;
  std::string main;  // MAIN's form; PARAM and LIVE are the real ones
  std::string expected;
};

void PrintTo(const Refused& r, std::ostream* os) {
  *os << r.fault;
}

class RefusedForm : public testing::TestWithParam<Refused> {};

// The whole program: exit status 255 (-1), no window (it would keep the program in its event
// loop), no settings written, and one line that says what is wrong.
TEST_P(RefusedForm, EndsTheProgramWithMinusOneAndOneLineNamingFormControlAndFault) {
  const Refused& r = GetParam();
  ASSERT_FALSE(r.main.empty()) << "the fault could not be made in the form";
  ScratchDir dir;
  ASSERT_TRUE(
      PackResource(dir, r.main, ReadText(kForms + "param.ui"), ReadText(kForms + "live.ui")));
  const Outcome outcome = RunProgramIn(dir);
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.standardError, r.expected + "\n");
  EXPECT_FALSE(fs::exists(dir.file("velkaris.ini")));
}

const std::string kMain = ReadText(kForms + "main.ui");

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedForm,
    testing::Values(
        Refused{"a control renamed", Replaced(kMain, "name=\"CBexit\"", "name=\"CBquit\""),
                "screen.uir: MAIN.ui: CBexit: no widget of that name"},
        Refused{"a control of another class",
                Replaced(kMain, "class=\"QPushButton\" name=\"TBcom\"",
                         "class=\"QRadioButton\" name=\"TBcom\""),
                "screen.uir: MAIN.ui: TBcom: is a QRadioButton, but a toggle is a checkable "
                "QPushButton or a QCheckBox"},
        Refused{"a callback never registered",
                Replaced(kMain, "<string>CommOnOff</string>", "<string>CommOnOf</string>"),
                "screen.uir: MAIN.ui: TBcom: callback \"CommOnOf\" is not registered"},
        Refused{"a control without an accessible name",
                WithoutProperty(kMain, "CBrescan", "accessibleName"),
                "screen.uir: MAIN.ui: CBrescan: has no accessible name"},
        Refused{"a form cut short", kMain.substr(0, kMain.find("</ui>")),
                "screen.uir: MAIN.ui: line " +
                    std::to_string(std::count(kMain.begin(), kMain.end(), '\n')) +
                    ": Premature end of document."}));

TEST(DesignerForms, AFormMissingFromTheResourceIsNamed) {
  ScratchDir dir;
  ASSERT_TRUE(PackResource(dir, kMain, ReadText(kForms + "param.ui"), ""));
  const Outcome outcome = RunProgramIn(dir);
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.standardError, "screen.uir: LIVE.ui: the form is not in the panel resource\n");
}

// MAIN is built while the other forms are checked: with faults in both, still one line.
TEST(DesignerForms, FaultsInTwoFormsGiveOneLine) {
  ScratchDir dir;
  const std::string param = ReadText(kForms + "param.ui");
  ASSERT_TRUE(PackResource(dir, Replaced(kMain, "name=\"CBexit\"", "name=\"CBquit\""),
                           param.substr(0, param.size() / 2), ReadText(kForms + "live.ui")));
  const Outcome outcome = RunProgramIn(dir);
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.standardError, "screen.uir: MAIN.ui: CBexit: no widget of that name\n");
}

// A panel built later than the check (PARAM and LIVE are) reports a refused form the same way.
TEST(DesignerForms, LoadPanelReportsARefusedFormInOneLine) {
  ScratchDir dir;
  ASSERT_TRUE(PackResource(dir,
                           Replaced(kMain, "class=\"QPushButton\" name=\"TBcom\"",
                                    "class=\"QRadioButton\" name=\"TBcom\""),
                           ReadText(kForms + "param.ui"), ReadText(kForms + "live.ui")));
  RegisterCallbacks();
  const std::string errors = dir.file("stderr.txt");
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  dup2(fd, STDERR_FILENO);
  const int handle = platform::LoadPanel(0, dir.file("screen.uir").c_str(), screen::MAIN);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(fd);
  close(saved);
  EXPECT_LT(handle, 0);
  EXPECT_EQ(ReadText(errors),
            "screen.uir: MAIN.ui: TBcom: is a QRadioButton, but a toggle is a checkable "
            "QPushButton or a QCheckBox\n");
}

// The build vouches for the resource it packed, so that the program starts without reading its
// forms twice; no other bytes pass for it (a refused form above is a resource of other bytes),
// and the callbacks its forms name are still looked up in the running program.
TEST(DesignerForms, TheBuildVouchesOnlyForTheResourceItPacked) {
  RegisterCallbacks();
  const QString built = QStringLiteral(ORVANE_SCREEN_UIR);
  EXPECT_TRUE(platform::detail::CheckedAtBuild(built, &kCheckedPanelResource));
  EXPECT_FALSE(platform::detail::CheckedAtBuild(built, nullptr));

  ScratchDir dir;
  ASSERT_TRUE(PackResource(dir, Replaced(kMain, "<string>Exit</string>", "<string>Quit</string>"),
                           ReadText(kForms + "param.ui"), ReadText(kForms + "live.ui")));
  EXPECT_FALSE(platform::detail::CheckedAtBuild(QString::fromStdString(dir.file("screen.uir")),
                                                &kCheckedPanelResource));

  const std::array<const char*, 1> unregistered = {"NoSuchCallback"};
  const platform::CheckedResource withUnknownCallback{
      kCheckedPanelResource.digest, unregistered, {}};
  EXPECT_FALSE(platform::detail::CheckedAtBuild(built, &withUnknownCallback));
  const platform::CheckedResource faulty{"", {}, {}};
  EXPECT_FALSE(platform::detail::CheckedAtBuild(built, &faulty));
}

// A resource with a fault is vouched for by no digest: the program reads it as it starts and
// reports the fault there, as for any resource it was not built with.
TEST(DesignerForms, TheBuildVouchesForNoResourceWithAFault) {
  ScratchDir dir;
  ASSERT_TRUE(PackResource(dir, kMain, ReadText(kForms + "param.ui"), ""));
  const std::string source = dir.file("checked_panel_resource.cpp");
  const std::string command = std::string(CHECK_PANEL_RESOURCE_PATH) + " '" +
                              dir.file("screen.uir") + "' '" + source + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(ReadText(source).find("kCheckedPanelResource{\"\", "), std::string::npos)
      << ReadText(source);
}

}  // namespace
