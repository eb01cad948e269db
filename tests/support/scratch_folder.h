// A fresh folder under the system's temporary folder for a test's files, and its removal.
#pragma once

#include <string>

namespace testing_support {

// /tmp/<prefix>-XXXXXX made anew; "" (and a test failure) when it cannot be made.
std::string MakeScratchFolder(const std::string& prefix);
// Removes the folder and everything in it; nothing for "".
void RemoveScratchFolder(const std::string& path);

}  // namespace testing_support
