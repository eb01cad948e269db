// Start-up and shutdown of the program.
//
// MAIN is shown first: before it, the whole panel resource is checked (by the build, for the
// resource the program was built with) and MAIN alone is built; PARAM is built, the last parameter
// file loaded and the records settled right after MAIN's first paint, before any user event or
// timer tick; LIVE after the events pending by then, or when Live asks for it first.
#pragma once

#include <string>

// The parameter file FinishStartUp opens as Load would, in place of the remembered one; empty
// (the default) for the remembered file, loaded silently.
void SetStartParFile(const std::string& path);
// Registers every callback the forms name with the platform (LoadPanel resolves them by name).
void RegisterCallbacks();
// The start-up steps up to showing MAIN: -1 when one that must not fail failed (no window is
// shown then).
int ShowMainFirst();
// The rest of the start-up but LIVE: builds PARAM, loads the last parameter file, settles the
// records and starts the main timer. Runs once after ShowMainFirst (later calls return true at
// once); false when the panel could not be built.
bool FinishStartUp();
// Arranges FinishStartUp right after MAIN's first paint, and LIVE after the events pending by
// then; a failure ends the event loop, and the program, with -1.
int FinishStartUpAfterFirstPaint();
// ShowMainFirst, FinishStartUp and LIVE at once: the whole start-up, for a caller that runs no
// event loop in between. 0, or -1 when a step that must not fail failed.
int StartUp();
// After the event loop: closes an open link and writes the settings file.
void ShutDown();
// The whole program: its command line, ShowMainFirst, the event loop (with FinishStartUp after
// MAIN's first paint), ShutDown. 0 after a normal end, -1 on a failed start-up, or the exit
// status of a command line answered without a window.
int RunProgram(int argc, char** argv);
