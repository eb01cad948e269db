/*
 * Writes one JSON value as a single compact line ending in a newline.
 */
#include "output.h"

std::string JsonLine(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
