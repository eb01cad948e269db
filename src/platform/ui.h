// The user-interface and run-time layer the program is written against.
//
// Panels come from the panel resource screen.uir (Qt Designer forms in one binary Qt resource);
// every control is addressed by (panel handle, control constant) as listed in resources/screen.h.
// All calls run on the one GUI thread. Calls that can fail return a negative value (or a null
// handle) and never throw. Nothing here calls back into the program except through the callbacks
// it registered.
#pragma once

#include <cstddef>
#include <string>

#include "core/file_locations.h"

namespace platform {

// ---------------------------------------------------------------- run-time engine

// Starts the run-time (the Qt application object) once per process; later calls do nothing.
// Returns 0 on success.
int InitRunTime(int argc, char** argv);
// Ends it at exit of the program (closes every panel).
void CloseRunTime();

// ---------------------------------------------------------------- events and callbacks

enum Event : int {
  EVENT_NONE = 0,
  EVENT_COMMIT,
  EVENT_RIGHT_CLICK,
  EVENT_RIGHT_DOUBLE_CLICK,
  EVENT_GOT_FOCUS,
  EVENT_CLOSE,
  EVENT_END_TASK,
  EVENT_TIMER_TICK,
  EVENT_VAL_CHANGED,  // the operator changed a string control's text (each edit)
  EVENT_KEYPRESS,     // Enter or Escape in a string control; event data 1 the key (VAL_..._VKEY)
};
enum : int { VAL_ENTER_VKEY = 0x0D, VAL_ESC_VKEY = 0x1B };
// Added to a key when Shift was held with it.
enum : int { VAL_SHIFT_MODIFIER = 0x10000 };

// (panel, control, event, callback data, event data 1, event data 2). A non-zero result swallows
// the event (for EVENT_RIGHT_CLICK the built-in behaviour does not run; for EVENT_KEYPRESS the
// control does not get the key; for EVENT_END_TASK the end of the session is vetoed).
using CtrlCallback = int (*)(int panel, int control, int event, void* callbackData, int eventData1,
                             int eventData2);
using PanelCallback = int (*)(int panel, int event, void* callbackData, int eventData1,
                              int eventData2);
// The main callback: (menu bar, menu item, event, ...) - receives EVENT_END_TASK.
using MainCallback = CtrlCallback;

// The forms name each control's callback as the string property "callback" and each panel's as
// "panelCallback". Names are resolved when a panel is loaded; a name that was never registered
// makes the load fail, so a typo in a form fails at start-up, not at the first click.
// Registering nullptr withdraws the name.
void RegisterCtrlCallback(const std::string& name, CtrlCallback fn);
void RegisterPanelCallback(const std::string& name, PanelCallback fn);
int InstallMainCallback(MainCallback fn, void* callbackData);  // 0 on success

// ---------------------------------------------------------------- panels

// Loads panel `resource` (screen::MAIN, PARAM, LIVE) from the resource file `uirFile` (relative
// to the data folder unless absolute); `parent` 0 makes a top-level panel, otherwise the
// handle of the parent panel. Every control of the panel's list in screen.h must exist in the form
// with the right kind. Returns a handle > 0, or a negative value (missing or broken resource,
// missing control, unknown callback name).
int LoadPanel(int parent, const char* uirFile, int resource);
int DisplayPanel(int panel);  // shows it and brings it to the front
int HidePanel(int panel);
// Brings the keyboard to a control of the panel shown.
int SetActiveCtrl(int panel, int control);
// Shows each group box of the panel that holds a shown control, and hides each one whose controls
// are all hidden (ATTR_VISIBLE); a group holding none of the panel's controls is left alone.
int FitGroupsToControls(int panel);

enum PanelAttr : int {
  ATTR_TITLE = 1000,    // text
  ATTR_HEIGHT,          // int, pixels of the visible area
  ATTR_VSCROLL_OFFSET,  // int, pixels scrolled down
};
int SetPanelAttribute(int panel, int attr, int value);
int SetPanelAttribute(int panel, int attr, const char* value);
int GetPanelAttribute(int panel, int attr, int* value);
int GetPanelAttribute(int panel, int attr, char* value, std::size_t size);

// ---------------------------------------------------------------- controls

// Values in the control's data type. Numeric controls take and give doubles (int is converted);
// toggles and LEDs ints (0/1); rings the value of the selected item (selecting by value; a value
// with no item leaves the selection and returns an error); strings and text messages text;
// the slide (progress bar) an int or a double.
// Setting a value never runs the control's callback: only the operator's actions do.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, double* value);
// Copies at most size - 1 characters and a terminator.
int GetCtrlVal(int panel, int control, char* value, std::size_t size);

enum CtrlAttr : int {
  ATTR_VISIBLE = 2000,    // int 0/1
  ATTR_DIMMED,            // int 0/1 (see below)
  ATTR_OFF_COLOR,         // int colour: a toggle's face in the off state
  ATTR_ON_COLOR,          // int colour: a toggle's face in the on state
  ATTR_TEXT_BGCOLOR,      // int colour: background of the entry area (numeric, ring, string)
  ATTR_TEXT_COLOR,        // int colour: text colour
  ATTR_DATA_TYPE,         // int: VAL_DOUBLE (the only data type numeric controls have here)
  ATTR_FORMAT,            // int: VAL_FLOATING_PT_FORMAT
  ATTR_PRECISION,         // int: digits after the point
  ATTR_MIN_VALUE,         // double
  ATTR_MAX_VALUE,         // double
  ATTR_MAX_ENTRY_LENGTH,  // int: strings
  ATTR_MAX_ENTRY_CHARS,   // int: strings
  ATTR_LABEL_TEXT,        // text
  ATTR_ENABLED,           // int 0/1: whether the timer control ticks
  ATTR_INTERVAL,          // double seconds: the timer control's interval
  ATTR_ON_TEXT,           // text: what a toggle shows while it is on
  ATTR_TOOLTIP_TEXT,      // text shown over the control, and told to screen readers
  ATTR_OFF_TEXT,          // text, read only: what a toggle shows while it is off
  ATTR_HIGHLIGHTED,       // int 0/1: the caption drawn in the desktop's selection colours
};
enum : int { VAL_DOUBLE = 4, VAL_FLOATING_PT_FORMAT = 1 };

// ATTR_DIMMED on a command button disables it. On any other control it greys the control and
// makes its value unchangeable by the operator, while it still takes the focus and still delivers
// right clicks and right double clicks to its callback.
int SetCtrlAttribute(int panel, int control, int attr, int value);
int SetCtrlAttribute(int panel, int control, int attr, double value);
int SetCtrlAttribute(int panel, int control, int attr, const char* value);
int GetCtrlAttribute(int panel, int control, int attr, int* value);
int GetCtrlAttribute(int panel, int control, int attr, double* value);
// ATTR_LABEL_TEXT (the caption, or the accessible name of a control without one), ATTR_ON_TEXT and
// ATTR_OFF_TEXT, as UTF-8; copies at most size - 1 bytes and a terminator.
int GetCtrlAttribute(int panel, int control, int attr, char* value, std::size_t size);

// Bounding rectangle of the control with its label, in the coordinates of the panel's whole
// (unscrolled) content, so it does not change when the panel scrolls. A control of the bar the
// panel keeps in view above its content has none (an error).
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width);

// Colours are 0xRRGGBB.
int MakeColor(int red, int green, int blue);

// ---------------------------------------------------------------- rings

int ClearListCtrl(int panel, int control);
int InsertListItem(int panel, int control, int index /* -1 appends */, const char* label,
                   int value);
int DeleteListItem(int panel, int control, int index, int count /* -1 to the end */);
int GetNumListItems(int panel, int control, int* count);
int GetCtrlIndex(int panel, int control, int* index);  // -1 when the ring is empty
int SetCtrlIndex(int panel, int control, int index);
int GetValueFromIndex(int panel, int control, int index, int* value);
int GetLabelFromIndex(int panel, int control, int index, char* label, std::size_t size);

// ---------------------------------------------------------------- tables (one column)

struct Rect {
  int top, left, height, width;  // cells, 1-based
};
struct Point {
  int x, y;  // column, row; 1-based
};
inline Rect MakeRect(int top, int left, int height, int width) {
  return {top, left, height, width};
}
inline Point MakePoint(int x, int y) {
  return {x, y};
}

int GetNumTableRows(int panel, int control, int* rows);
int DeleteTableRows(int panel, int control, int firstRow, int count /* -1 to the end */);
int SetTableCellRangeVals(int panel, int control, Rect range, const double* values);
int GetTableCellRangeVals(int panel, int control, Rect range, double* values);
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attr, int value);
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attr, double value);
int GetTableCellAttribute(int panel, int control, Point cell, int attr, int* value);

// ---------------------------------------------------------------- popups

// Every modal popup goes through one handler. The default shows real Qt dialogs; tests install
// their own to answer and record them.
enum FileSelectButton : int { VAL_LOAD_BUTTON = 1, VAL_SAVE_BUTTON = 2 };

struct FileSelectRequest {
  std::string defaultDirectory;  // "" = the current directory
  std::string fileSpec;          // a default file name or a wildcard such as "*.prd"
  std::string title;
  int button = VAL_LOAD_BUTTON;
  bool restrictExtension = true;
  bool allowMakeDirectory = false;
};

class PopupHandler {
 public:
  virtual ~PopupHandler() = default;
  virtual void message(const std::string& title, const std::string& text) = 0;
  // A message with what the program knows of its cause, shown on demand; a handler that shows
  // no details shows the message alone.
  virtual void detailedMessage(const std::string& title, const std::string& text,
                               const std::string& details) {
    (void)details;
    message(title, text);
  }
  virtual int confirm(const std::string& title, const std::string& text) = 0;  // 1 yes, 0 no
  // 0 cancelled, 1 an existing file, 2 a new file, negative on error; the path on 1 and 2.
  virtual int fileSelect(const FileSelectRequest& request, std::string& path) = 0;
  // 1 with the text the operator typed in `response`, 0 cancelled. A handler that asks no one
  // cancels.
  virtual int prompt(const std::string& title, const std::string& text, std::string& response);
};

// Installs `handler` (not owned) and returns the previous one; nullptr restores the default.
PopupHandler* SetPopupHandler(PopupHandler* handler);

int MessagePopup(const char* title, const char* text);
// The message with its cause in details the operator can open ("Show Details..."); without
// details it is the plain message.
int MessagePopup(const char* title, const char* text, const std::string& details);
int ConfirmPopup(const char* title, const char* text);
// Asks for one line of text; 1 with it in `response` (cut to at most `size` - 1 bytes), 0 when
// the operator cancelled.
int PromptPopup(const char* title, const char* text, char* response, std::size_t size);
// Writes the chosen path into `path` (at most size - 1 characters); result as fileSelect.
int FileSelectPopup(const FileSelectRequest& request, char* path, std::size_t size);

// ---------------------------------------------------------------- event loop, cursor, clock

int RunUserInterface();  // returns the code given to QuitUserInterface
int QuitUserInterface(int code);
int ProcessSystemEvents();  // dispatches everything pending
int ProcessDrawEvents();    // repaints only: no input events, no timer ticks

enum : int { VAL_DEFAULT_CURSOR = 0, VAL_HOUR_GLASS_CURSOR = 17 };
int GetMouseCursor(int* style);
int SetMouseCursor(int style);

// Monotonic seconds since the first call.
double Timer();

// ---------------------------------------------------------------- files

// Folder of the executable, unless a test has set another one. At most size - 1 characters.
int GetProjectDir(char* dir, std::size_t size);
void SetProjectDirForTesting(const std::string& dir);
// Joins with the platform's separator; at most size - 1 characters, negative when it does not fit.
int MakePathname(const char* dir, const char* file, char* path, std::size_t size);
// Splits into drive (may be ""), directory (with its trailing separator) and file name; any of
// the outputs may be null. Each output holds at most size - 1 characters.
int SplitPath(const char* path, char* drive, char* dir, char* file, std::size_t size);
// Reads exactly `count` bytes from the start of the file; 0 on success, negative when the file
// cannot be read or is shorter.
int FileToArray(const char* path, void* data, std::size_t count);
// Replaces the file atomically with `count` bytes: a failed write leaves the old file intact.
// 0 on success.
int ArrayToFile(const char* path, const void* data, std::size_t count);
// Reads a whole small text file: 0 on success, negative when it cannot be read or holds more than
// `maxSize` bytes.
int FileToText(const char* path, std::string& text, std::size_t maxSize);

// Where screen.uir, velkaris.ini and dati/ are for this run (see core/file_locations.h).
FileLocations GetFileLocations();
// The function `function` of the program's module `module` (a name without the platform's prefix
// and suffix, found as core/file_locations.h says), which is loaded the first time; nullptr with
// the loader's reason in `error` when the module or its function cannot be loaded.
void* ResolveModuleFunction(const char* module, const char* function, std::string* error);
// What the entry function `entry` of the module `module` returns, a `Table*` (the module's table of
// functions, or its object), once the module is loaded; nullptr with the loader's reason in `error`
// when it cannot be.
template <typename Table>
Table* LoadModuleTable(const char* module, const char* entry, std::string* error) {
  const auto function = reinterpret_cast<Table* (*)()>(ResolveModuleFunction(module, entry, error));
  return function != nullptr ? function() : nullptr;
}
// Creates the folder and any missing parents; 0 when it exists afterwards.
int MakeFolder(const std::string& path);
// The folder a file dialog opens in when the program has no file of its own to start from: the
// user's documents folder, or the home folder when there is none.
std::string GetDocumentsDir();

}  // namespace platform
