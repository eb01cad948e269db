// Start-up and shutdown of the program.
#pragma once

// Registers every callback the forms name with the platform (LoadPanel resolves them by name).
void RegisterCallbacks();
// RegisterCallbacks, then runs the start-up steps up to showing MAIN.
// Returns 0, or -1 when a step that must not fail failed (no window is shown then).
int StartUp();
// After the event loop: closes an open link and writes the settings file.
void ShutDown();
// The whole program: StartUp, the event loop, ShutDown. 0 after a normal end, -1 on a failed
// start-up.
int RunProgram(int argc, char** argv);
