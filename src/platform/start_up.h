// What a program's start-up needs of the platform beyond ui.h.
#pragma once

#include <span>

namespace platform {

// A panel resource whose forms were checked when the program was built, as
// LoadPanelAndCheckResource checks them, all but the callbacks: the digest of its bytes
// (ResourceDigest's; empty when the check found a fault) and the callbacks its forms name, which
// only the running program can tell are registered.
struct CheckedResource {
  const char* digest;
  std::span<const char* const> controlCallbacks;
  std::span<const char* const> panelCallbacks;
};

// LoadPanel of top-level panel `resource`, with a check of every other form of the resource
// that does not build it: each readable, and each control of each panel's list present once, of
// its kind, with a registered callback and an accessible name. So a start-up refuses a broken
// resource before it shows any window, and builds the larger panels later. The resource that
// `checked` vouches for (the same bytes) is not read again, only its callbacks looked up; any
// other is read. The panel's handle, or negative with no panel after one line on standard error
// naming the form, the control and the fault (LoadPanel reports a refused form the same way).
int LoadPanelAndCheckResource(const char* uirFile, int resource,
                              const CheckedResource* checked = nullptr);

// Runs `fn` once, right after the window of top-level panel `panel` has painted itself for the
// first time (the picture flushed to the screen) and before the event loop dispatches anything
// else; at once when that has already happened. Calls run in the order they were asked for.
int CallAfterFirstPaint(int panel, void (*fn)());

// Runs `fn` once from the event loop, after the events that are pending now.
int CallAfterPendingEvents(void (*fn)());

// Tells the desktop whose windows these are, before the first window is made: `name` becomes the
// window class (WM_CLASS) that a dock matches with the menu entry's StartupWMClass, `desktopId`
// names that menu entry (the application id on Wayland), and every window carries the program's
// icon, which is built into the program: from right after the first paint of a top-level panel
// (and the calls CallAfterFirstPaint asked for) or from the first message box, whichever comes
// first.
void IdentifyProgram(const char* name, const char* desktopId);

}  // namespace platform
