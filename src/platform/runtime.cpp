// The run-time engine: the application object, the event loop, the main callback, the cursor
// and the seconds clock.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSessionManager>
#include <memory>

#include "platform/loaded_panels.h"
#include "platform/panel_frames.h"
#include "platform/start_up.h"

namespace platform {

namespace {

struct MainHook {
  MainCallback fn = nullptr;
  void* data = nullptr;
};

MainHook& Main() {
  static MainHook hook;
  return hook;
}

// QApplication keeps a reference to argc for its whole life.
int gArgc = 0;
std::unique_ptr<QApplication> gApp;
QEventLoop* gLoop = nullptr;
int gCursor = VAL_DEFAULT_CURSOR;

// The session manager asks whether the program may end: the main callback may veto it.
void OnCommitData(QSessionManager& manager) {
  if (Main().fn == nullptr) return;
  if (Main().fn(0, 0, EVENT_END_TASK, Main().data, 0, 0) != 0 && manager.allowsInteraction()) {
    manager.cancel();
  }
}

}  // namespace

int InitRunTime(int argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return 0;
  gArgc = argc;
  gApp = std::make_unique<QApplication>(gArgc, argv);
  // The desktop's own style and colour scheme, dark ones included; the few colours the program
  // sets are kept legible on either (look.cpp).
  // Closing a window never ends the program by itself: the program quits through its own logic.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(gApp.get(), &QGuiApplication::commitDataRequest, gApp.get(), &OnCommitData);
  detail::InstallAccessibleControls();
  return 0;
}

void CloseRunTime() {
  detail::DiscardAllPanels();
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  gCursor = VAL_DEFAULT_CURSOR;
  gApp.reset();
}

int InstallMainCallback(MainCallback fn, void* callbackData) {
  Main() = {fn, callbackData};
  return 0;
}

int RunUserInterface() {
  if (QCoreApplication::instance() == nullptr || gLoop != nullptr) return detail::kErrBadArgument;
  QEventLoop loop;
  gLoop = &loop;
  const int code = loop.exec();
  gLoop = nullptr;
  return code;
}

int QuitUserInterface(int code) {
  // Outside RunUserInterface there is no loop to end; the request has no effect.
  if (gLoop == nullptr) return detail::kErrBadArgument;
  gLoop->exit(code);
  return 0;
}

int CallAfterPendingEvents(void (*fn)()) {
  if (QCoreApplication::instance() == nullptr || fn == nullptr) return detail::kErrBadArgument;
  QMetaObject::invokeMethod(qApp, fn, Qt::QueuedConnection);
  return 0;
}

int ProcessSystemEvents() {
  if (QCoreApplication::instance() == nullptr) return detail::kErrBadArgument;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
  return 0;
}

int ProcessDrawEvents() {
  if (QCoreApplication::instance() == nullptr) return detail::kErrBadArgument;
  // Only the layout and repaint requests are delivered; input events and timer ticks wait in
  // their queues, so nothing the operator did and no poll can run in the middle of a transfer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // A widget just shown asks to be drawn later; its request turns into a repaint request here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  return 0;
}

int GetMouseCursor(int* style) {
  if (style == nullptr) return detail::kErrBadArgument;
  *style = gCursor;
  return 0;
}

int SetMouseCursor(int style) {
  if (style != VAL_DEFAULT_CURSOR && style != VAL_HOUR_GLASS_CURSOR) {
    return detail::kErrBadArgument;
  }
  if (style == gCursor) return 0;
  if (style == VAL_HOUR_GLASS_CURSOR) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
  gCursor = style;
  return 0;
}

double Timer() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

}  // namespace platform
