/*
 * Parses the connection string with libpq's own parser and rebuilds it from the options that carry
 * a value, leaving the password out and noting that one was there; Quoted writes each value back
 * in a form the parser reads again.
 */
#include "history/server_address.h"

#include <libpq-fe.h>

namespace history {

namespace {

// A value in single quotes with its quotes and backslashes escaped, as libpq reads it back.
std::string Quoted(const char* value) {
  std::string out = "'";
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c == '\'' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "'";
}

}  // namespace

ServerAddress CleanServerAddress(const std::string& conninfo) {
  ServerAddress address;
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &message);
  // A null result with no message is libpq's sign of running out of memory.
  if (options == nullptr) {
    address.error = message != nullptr ? message : "out of memory";
    PQfreemem(message);
    return address;
  }
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    // Unset and empty options are dropped, so "host=db password=x" becomes "host='db'" with
    // passwordRemoved set, while an empty password sets nothing.
    if (o->val == nullptr || o->val[0] == '\0') continue;
    if (std::string(o->keyword) == "password") {
      address.passwordRemoved = true;
      continue;
    }
    if (!address.conninfo.empty()) address.conninfo += ' ';
    address.conninfo += std::string(o->keyword) + "=" + Quoted(o->val);
  }
  PQconninfoFree(options);
  return address;
}

}  // namespace history
