// The plain message box over the main window, one message after another: each showing has its own
// title and text, read as plain text, and a message that comes while a box is up gets a box of its
// own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "param_gui_env.h"
#include "platform/loaded_panels.h"

using namespace param_env;

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartOnce(); }
  static void TearDownTestSuite() { FinishOnce(); }
  void SetUp() override {
    platform::SetPopupHandler(nullptr);  // the real message box
    platform::DisplayPanel(hMainPanel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow()));
  }
  static QWidget* MainWindow() { return platform::detail::FindPanel(hMainPanel)->frame; }
};

struct Seen {
  const QMessageBox* box = nullptr;
  const QWidget* over = nullptr;
  std::string title, text;
  Qt::TextFormat format = Qt::AutoText;
};

Seen SeenIn(const QMessageBox* box) {
  return {box, box->parentWidget(), box->windowTitle().toStdString(), box->text().toStdString(),
          box->textFormat()};
}

// Shows the message, runs `whileUp` with the box once it is up, then presses OK.
Seen ShowMessage(
    const char* title, const char* text, const std::function<void()>& whileUp = [] {}) {
  Seen seen;
  QObject context;
  QTimer::singleShot(0, &context, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = SeenIn(box);
    whileUp();
    box->button(QMessageBox::Ok)->click();
  });
  platform::MessagePopup(title, text);
  return seen;
}

TEST_F(MessageBoxTest, EachMessageShowsItsOwnTitleAndTextAsPlainText) {
  const Seen first = ShowMessage("Receive PARAM Data", "Done!");
  const Seen second = ShowMessage("Send PARAM Data", "<b>Parameters</b> error occurred!");
  EXPECT_EQ(first.title, "Receive PARAM Data");
  EXPECT_EQ(first.text, "Done!");
  EXPECT_EQ(second.title, "Send PARAM Data");
  EXPECT_EQ(second.text, "<b>Parameters</b> error occurred!");
  EXPECT_EQ(second.format, Qt::PlainText);
  EXPECT_EQ(first.over, MainWindow());
  EXPECT_EQ(second.over, MainWindow());
  EXPECT_EQ(second.box, first.box) << "the same box, shown again";
}

TEST_F(MessageBoxTest, AMessageWhileTheBoxIsUpGetsABoxOfItsOwn) {
  Seen outer, inner;
  std::string outerTextAfter;
  outer = ShowMessage("Receive PARAM Data", "Done!", [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    inner = ShowMessage("Live", "The link is closed!");
    outerTextAfter = box->text().toStdString();
  });
  EXPECT_NE(inner.box, outer.box);
  EXPECT_EQ(inner.title, "Live");
  EXPECT_EQ(inner.text, "The link is closed!");
  EXPECT_EQ(outerTextAfter, "Done!") << "the first box keeps its message";
}

}  // namespace
