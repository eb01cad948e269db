// The window the program's dialogs and message boxes stand over.
#pragma once

#include <QWidget>

namespace platform::detail {

// The active window, unless it is hidden, then the window that one stands over, and so on; none
// when no such window is shown. A window hidden for showing again (the compare window) may still
// count as the active one until the window system has activated another.
QWidget* DialogParent();

// The same for a window kept for showing again, last shown over `last`: with no window active (no
// window of the program in front, as when it runs offscreen), it stands over `last` again while
// that is shown.
QWidget* DialogParentOr(QWidget* last);

}  // namespace platform::detail
