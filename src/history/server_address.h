// The team's server as the settings name it: a libpq connection string. A password never stays
// in our files: libpq takes it from PGPASSWORD or ~/.pgpass.
#pragma once

#include <string>

namespace history {

struct ServerAddress {
  std::string conninfo;  // without any password
  bool passwordRemoved = false;
  std::string error;  // the string could not be understood; conninfo is then ""
};

// The connection string (key=value pairs or a postgresql:// URI) without its password.
ServerAddress CleanServerAddress(const std::string& conninfo);

// What the operator is told when a password was removed from the settings.
inline constexpr const char* PASSWORD_REMOVED_TEXT =
    "The password in historyServer was removed from the settings and is not used: give it in "
    "PGPASSWORD or ~/.pgpass.";

}  // namespace history
