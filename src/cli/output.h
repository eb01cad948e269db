// The JSON of every command: one value per line, keys in the order they are set.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// The value on one line. A controller's text may hold bytes that are no UTF-8: they come out as
// U+FFFD rather than ending the command.
std::string JsonLine(const Json& value);
