// What the exit status of orvane-cli tells a script.
#pragma once

enum ExitCode : int {
  EXIT_DONE = 0,
  EXIT_DIFFERENT = 1,         // diff only: the two sets differ
  EXIT_USAGE = 2,             // unknown command or option, missing argument
  EXIT_NO_LINK = 3,           // the link cannot be opened, or no controller answers on it
  EXIT_WRONG_CONTROLLER = 4,  // another firmware code or parameter letter
  EXIT_TRANSFER_FAILED = 5,   // an exchange or transfer failed once connected
  EXIT_BAD_FILE = 6,  // a parameter file refused, unreadable or not writable; an output not written
};
