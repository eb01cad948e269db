// The window the program's dialogs and message boxes stand over.
#pragma once

#include <QWidget>

namespace platform::detail {

// The active window, unless it is hidden, then the window that one stands over, and so on; none
// when no such window is shown. A window hidden for showing again (the compare window) may still
// count as the active one until the window system has activated another. With no window active,
// the window the last dialog stood over stands in for it.
QWidget* DialogParent();

// Where a window kept for showing again (the compare window, the plain message box) is shown this
// time: over DialogParent(). It can be kept only with a window to stand over and while it is not
// up already (a second one, from the first one's event loop); otherwise the caller shows one of
// its own over `parent`.
struct KeptWindowPlace {
  QWidget* parent = nullptr;
  bool kept = false;
};
KeptWindowPlace PlaceKeptWindow(const QWidget* kept);

}  // namespace platform::detail
