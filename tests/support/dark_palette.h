// A dark colour scheme, as a dark desktop gives the program, for the tests and screenshots that
// must show the panels on one.
#pragma once

#include <QPalette>

namespace testing_support {

QPalette DarkPalette();

}  // namespace testing_support
