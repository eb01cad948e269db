// The words of --help: each command's usage line, its one-line summary for the command list and
// what it does; the options describe themselves where they are declared.
#pragma once

struct CommandText {
  const char* name;
  const char* summary;
  const char* usage;
  const char* description;
};

inline constexpr int kCommandCount = 7;
extern const CommandText kCommandTexts[kCommandCount];

extern const char* const kProgramUsage;
extern const char* const kProgramDescription;
// What P stands for, and what the exit status tells: under every command's help.
extern const char* const kPortText;
extern const char* const kExitText;
