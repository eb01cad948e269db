// Standard output as a script's pipe sees it: written whole or not at all, and a reader that
// went away (EPIPE, SIGPIPE being ignored) reported instead of ending the process.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The JSON of every command, keys in the order they are set.
using Json = nlohmann::ordered_json;

// Writes and flushes `text`; false when standard output cannot take it (a closed pipe, a full
// disk). Safe from several threads: each call's text stays together.
bool WriteStdout(const std::string& text);
