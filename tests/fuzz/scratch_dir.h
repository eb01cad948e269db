// A private folder for the files a fuzz target hands to the program, in memory where the system
// offers it (every input is written and read back, thousands of times a second), removed at exit.
#pragma once

#include <string>

namespace fuzz {

// Created on the first call; the same folder for the rest of the run.
const std::string& ScratchDir();

}  // namespace fuzz
