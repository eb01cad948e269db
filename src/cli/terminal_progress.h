// A progress bar for transfers on standard error, drawn only when that is a terminal, so that
// scripts and logs get no control characters.
#pragma once

// Makes the shared transfer code report to the bar (when standard error is a terminal).
void InstallTerminalProgress();
// The name shown beside the bar for the transfers that follow.
void SetProgressLabel(const char* label);
// Removes the bar from the terminal line.
void EndProgress();
