// "Service report...": a visit made by the PARAM panel's real flows against orvane-sim, printed to
// a PDF through the time range dialog and the file dialog, then rendered (pdftoppm) and read
// (pdftotext) as a reader of the file would.
#include "app/service_report.h"

#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dialog_answer.h"
#include "history_gui_env.h"

using namespace param_env;
namespace fs = std::filesystem;

namespace {

// Answers the next time range dialog: notes the range it proposed, with `reversed` moves the
// start a day past the end and notes whether OK stays on, then presses OK or Cancel.
class RangeAnswer {
 public:
  explicit RangeAnswer(bool ok, bool reversed = false) : ok_(ok), reversed_(reversed) {
    AnswerDialog(&context_, Named("TimeRangeDialog"), [this](QDialog* dialog) { answer(dialog); });
  }
  bool shown = false;
  bool okEnabled = false;
  std::string heading, from, to;

 private:
  void answer(QDialog* dialog) {
    shown = true;
    heading = dialog->findChild<QLabel*>("TMrangeUnit")->text().toStdString();
    from = dialog->findChild<QDateTimeEdit*>("DTrangeFrom")->text().toStdString();
    to = dialog->findChild<QDateTimeEdit*>("DTrangeTo")->text().toStdString();
    auto* start = dialog->findChild<QDateTimeEdit*>("DTrangeFrom");
    if (reversed_)
      start->setDateTime(dialog->findChild<QDateTimeEdit*>("DTrangeTo")->dateTime().addDays(1));
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttons");
    okEnabled = buttons->button(QDialogButtonBox::Ok)->isEnabled();
    buttons->button(ok_ ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  }
  QObject context_;
  bool ok_, reversed_;
};

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The share of pixels that are not white: text and table lines.
double InkShare(const QImage& page) {
  long ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 200) ++ink;
  return static_cast<double>(ink) / (static_cast<double>(page.width()) * page.height());
}

class ServiceReportTest : public history_env::HistoryGuiTest {
 protected:
  // A visit: PARAM read, one field changed and sent with another one bypassed, then a send
  // without the flag that fails half way.
  void Visit() {
    ASSERT_EQ(DoReadParam(), 1);
    ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));
    ParamRecord[2] = static_cast<std::uint8_t>(ParamRecord[2] + 1);  // NUMvDriverOn
    ASSERT_TRUE(ScatterAllPanels());
    ASSERT_EQ(DoSendParam(), 1);
    ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));  // no flag: "before" is the last read
    ASSERT_EQ(sim.command("fault silence-after-block:3"), "ok");
    ASSERT_EQ(DoSendParam(), 1);
    if (fCommOpen) CloseCommPort();
    popups.clear();
  }
};

TEST_F(ServiceReportTest, AVisitIsPrintedWithItsChangedFieldsAndOutcomes) {
  Visit();
  const std::string pdf = Dir()->file("visit.pdf");
  popups.answerFile(2, pdf);
  RangeAnswer range(true);
  OfferServiceReport("1234");
  ASSERT_TRUE(range.shown);
  EXPECT_EQ(range.heading, "The entries of unit 1234 between:");
  // The unit's last day with entries, as the operator's clock shows it.
  const std::string today = history::LocalText(history::NowMs()).substr(0, 10);
  EXPECT_EQ(range.from, today + " 00:00:00");
  EXPECT_EQ(range.to, today + " 23:59:59");
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].kind, testing_support::Popup::FileSelect);
  EXPECT_EQ(popups.seen()[0].text, "SN1234-" + today + ".pdf");
  ASSERT_TRUE(fs::exists(pdf));

  const std::string folder = ORVANE_SCREENSHOTS;
  fs::create_directories(folder);
  const std::string png = folder + "/service_report";
  ASSERT_EQ(
      std::system(("pdftoppm -r 60 -png -f 1 -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
  const QImage page(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(InkShare(page), 0.01);

  const std::string text = Output("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find(today + " 00:00:00 to " + today + " 23:59:59"), std::string::npos) << text;
  for (const char* expected :
       {"Service report: unit 1234", "Serial number", "SW 0004 par. c rev.", "Send PARAM Data",
        "Receive PARAM Data", "Before: the backup copy", "done", "Parameters error occurred!",
        "Before: the last read", "vDriverOn", "14.4 -> 14.5"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
}

// Nothing to print, a file that cannot be written: told under "History", nothing left behind.
TEST_F(ServiceReportTest, AReportThatCannotBeWrittenIsTold) {
  Visit();
  const std::string pdf = Dir()->file("no-such-folder/visit.pdf");
  popups.answerFile(2, pdf);
  RangeAnswer range(true);
  OfferServiceReport("1234");
  ASSERT_EQ(popups.seen().size(), 2u);
  EXPECT_EQ(popups.seen()[1].title, "History");
  EXPECT_EQ(popups.seen()[1].text.rfind("The service report cannot be written: " + pdf, 0), 0u)
      << popups.seen()[1].text;
  EXPECT_FALSE(fs::exists(pdf));

  popups.clear();
  OfferServiceReport("4321");
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "History");
  EXPECT_EQ(popups.seen()[0].text, "The service history holds no entry of unit 4321.");
}

// A range that ends before it begins cannot be taken; a cancelled range asks for no file.
TEST_F(ServiceReportTest, TheRangeRunsForwardAndMayBeCancelled) {
  Visit();
  RangeAnswer range(false, true);
  OfferServiceReport("1234");
  ASSERT_TRUE(range.shown);
  EXPECT_FALSE(range.okEnabled);
  EXPECT_TRUE(popups.seen().empty());
}

}  // namespace
