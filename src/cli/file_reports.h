// What orvane-cli says about the files it reads and the output it writes.
#pragma once

#include <string>

#include "device/par_file.h"

// A ReadParFile result as the panel tool's message, on one line, from what that read found; when
// the file cannot be read at all, the cause follows it ("no such file", "not a regular file",
// its size...).
void ReportFileRefused(const device::ParFileVerdict& verdict, const std::string& path, int code);

// Writes and flushes at once, for output that goes on while the command runs; false when it
// failed (StandardOutputWritten then tells why).
bool WriteStandardOutput(const std::string& text);

// True once a write met a closed pipe: the reader of standard output has gone.
bool StandardOutputReaderGone();
// From now on a closed pipe is how the command ends, not a failure: StandardOutputWritten then
// says yes to it.
void AcceptGoneReader();

// Flushes standard output; false, with the reason on standard error, when anything printed so
// far could not be written (a full disk, /dev/full, a closed pipe).
bool StandardOutputWritten();
