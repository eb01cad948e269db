// The program's command line: nothing, or one parameter file to open, or a question about the
// program that is answered without a window.
#pragma once

#include <cstdio>
#include <string>

// Reads the arguments. -1 when the program is to start: `parFile` is then the file to open in
// place of the remembered one, as an absolute path, or empty when none was named. Otherwise the
// exit status after the answer: 0 after --help (on `out`) or --version (on `out`), 2 after a
// usage line on `err` for anything else.
int ReadCommandLine(int argc, char** argv, std::string& parFile, std::FILE* out = stdout,
                    std::FILE* err = stderr);
