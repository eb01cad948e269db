// A message box over the main window, which holds the child panels: each message shows its own
// title and text, read as plain text, and one that comes while a box is up gets a box of its own;
// while the box is open no click or key reaches a panel, and once it is closed the panel in front
// takes both again, a panel brought to the front while the box was open as well. The panels' host
// keeps Qt's news of the blocking (WindowBlocked, WindowUnblocked) from every widget below it; the
// last test lists the widget classes found there that were checked for doing nothing with that
// news.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedLayout>
#include <QTest>
#include <functional>
#include <set>
#include <string>

#include "dialog_answer.h"
#include "event_counter.h"
#include "param_gui_env.h"
#include "platform/loaded_panels.h"

using namespace param_env;
using testing_support::EventCounter;

namespace {

class ModalNoticesTest : public ProgramOnceTest {
 protected:
  void SetUp() override {
    platform::SetPopupHandler(nullptr);  // the real message box
    platform::DisplayPanel(hMainPanel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow()));
    platform::DisplayPanel(hParamPanel);
    platform::SetCtrlVal(hParamPanel, ParamCtl::STRfindField, "");
  }
  void TearDown() override {
    platform::SetCtrlVal(hParamPanel, ParamCtl::STRfindField, "");
    platform::DisplayPanel(hParamPanel);
  }
  static QWidget* MainWindow() { return platform::detail::FindPanel(hMainPanel)->frame; }
};

QWidget* PanelWidget(int panel, const char* name) {
  QWidget* frame = platform::detail::FindPanel(panel)->frame;
  return frame->findChild<QWidget*>(QLatin1String(name));
}

// What the operator presses lands on the window, as from the window system, so that Qt drops it
// there while the window is blocked.
QWindow* WindowOf(QWidget* w) {
  return w->window()->windowHandle();
}

QPoint CentreInWindow(QWidget* w) {
  return w->mapTo(w->window(), w->rect().center());
}

// The widget a click at the centre of `w` reaches (a spin box's editor, for one).
QWidget* Under(QWidget* w) {
  return w->window()->childAt(CentreInWindow(w));
}

void Click(QWidget* w) {
  QTest::mouseClick(WindowOf(w), Qt::LeftButton, Qt::NoModifier, CentreInWindow(w));
}

void Type(QWidget* w, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(WindowOf(w), *c);
}

bool HoldsKeyboard(QWidget* w) {
  QWidget* focus = w->window()->focusWidget();
  return focus != nullptr && (focus == w || w->isAncestorOf(focus));
}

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
  AnswerDialog(&context, OfKind<QMessageBox>(), [&](QDialog* dialog) {
    auto* box = static_cast<QMessageBox*>(dialog);
    seen = SeenIn(box);
    whileUp();
    box->button(QMessageBox::Ok)->click();
  });
  platform::MessagePopup(title, text);
  EXPECT_NE(seen.box, nullptr);
  return seen;
}

void WithBoxOpen(const std::function<void()>& whileOpen) {
  ShowMessage("Receive PARAM Data", "Done!", whileOpen);
}

TEST_F(ModalNoticesTest, EachMessageShowsItsOwnTitleAndTextAsPlainText) {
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

TEST_F(ModalNoticesTest, AMessageWhileTheBoxIsUpGetsABoxOfItsOwn) {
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

TEST_F(ModalNoticesTest, ThePanelInFrontTakesNoInputWhileTheBoxIsOpenAndAllOfItAfter) {
  auto* search = static_cast<QLineEdit*>(PanelWidget(hParamPanel, "STRfindField"));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(search->isVisible());
  EventCounter presses(Under(search), QEvent::MouseButtonPress);

  WithBoxOpen([&] {
    Click(search);
    Type(search, "vbus");
    EXPECT_EQ(presses.count(), 0);
    EXPECT_EQ(search->text(), QString());
  });

  Click(search);
  EXPECT_EQ(presses.count(), 1);
  EXPECT_TRUE(HoldsKeyboard(search));
  Type(search, "vbus");
  EXPECT_EQ(search->text(), QStringLiteral("vbus"));
}

TEST_F(ModalNoticesTest, APanelBroughtToTheFrontWhileTheBoxIsOpenTakesInputAfter) {
  QWidget* voltage = PanelWidget(hLivePanel, "NUMvAc");
  QWidget* current = PanelWidget(hLivePanel, "NUMiAc");
  ASSERT_NE(voltage, nullptr);
  ASSERT_NE(current, nullptr);
  ASSERT_FALSE(voltage->isVisible());

  WithBoxOpen([&] {
    platform::DisplayPanel(hLivePanel);
    ASSERT_TRUE(voltage->isVisible());
    EventCounter presses(Under(voltage), QEvent::MouseButtonPress);
    Click(voltage);
    EXPECT_EQ(presses.count(), 0);
  });

  EventCounter presses(Under(voltage), QEvent::MouseButtonPress);
  Click(voltage);
  EXPECT_EQ(presses.count(), 1);
  EXPECT_TRUE(HoldsKeyboard(voltage));
  QTest::keyClick(WindowOf(voltage), Qt::Key_Tab);
  EXPECT_TRUE(HoldsKeyboard(current)) << "Tab goes on to the next field of the panel";
}

// Every widget class under the panels' host, each checked in the Qt of this system for what its
// event(), viewportEvent() and the filters it installs do with WindowBlocked and WindowUnblocked:
// nothing but passing them on to the widget's children. A form that brings in another class must
// have it checked (or its host told of modal windows again) before it joins this list.
TEST_F(ModalNoticesTest, OnlyClassesThatIgnoreTheNewsOfABlockingLieUnderThePanelsHost) {
  const std::set<std::string> checked = {"QWidget",
                                         "QFrame",
                                         "QLabel",
                                         "QGroupBox",
                                         "QLineEdit",
                                         "QComboBox",
                                         "QPushButton",
                                         "QCheckBox",
                                         "QScrollArea",
                                         "QScrollBar",
                                         "QProgressBar",
                                         "QTableWidget",
                                         "QHeaderView",
                                         "QTableCornerButton",
                                         "platform::detail::Lamp",
                                         "platform::detail::NumericBox"};
  QWidget* host = platform::detail::FindPanel(hMainPanel)->children->parentWidget();
  ASSERT_NE(host, nullptr);
  for (const QWidget* w : host->findChildren<QWidget*>()) {
    if (w->isWindow()) continue;  // a window is told by Qt itself, not through its parent
    EXPECT_TRUE(checked.count(w->metaObject()->className()) == 1)
        << w->metaObject()->className() << " (" << w->objectName().toStdString()
        << ") is not known to ignore WindowBlocked and WindowUnblocked";
  }
}

}  // namespace
