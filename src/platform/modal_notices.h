// What the child panels are spared when a modal window (any message box) opens or closes.
#pragma once

#include <QWidget>

namespace platform::detail {

// Keeps QEvent::WindowBlocked and QEvent::WindowUnblocked from every widget below `host`.
//
// Qt tells a window that a modal window blocks it, or no longer does, and then walks the news
// down to every widget of that window, shown or not; below the child panels' host that is most
// of the main window's widgets, each event passing every filter on its way. Nothing there acts on
// the news: the blocking itself is the window's (Qt drops input to a blocked window before any
// widget sees it), and no widget class the forms use handles either event. A form that brings in
// a widget class that does would need its host told again (modal_notices_test lists the classes
// checked).
void KeepModalNoticesOut(QWidget& host);

}  // namespace platform::detail
