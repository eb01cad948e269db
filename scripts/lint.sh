#!/usr/bin/env bash
# The habits every change keeps: every C++ source formatted as .clang-format says, and
# clang-tidy's bugprone-* and performance-* checks (.clang-tidy names what is left out, and why)
# clean over the program's own sources, src/ and sim/, with the compile commands of a configured
# build (build/ unless named). The tests are formatted but not tidied: gtest's macros are most of
# what clang-tidy would read there. --format-only skips clang-tidy.
#
# clang-tidy reads each source with all of its headers (Qt's among them): about 2 to 6 s of CPU a
# source, a few minutes for the whole of src/ and sim/ on two cores; it runs one process a core.
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=1
if [[ "${1:-}" == "--format-only" ]]; then
  tidy=0
  shift
fi
build=${1:-build}

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

if ((tidy)); then
  # A finding fails the run; the whole output stays in the build folder.
  if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet "^$PWD/(src|sim)/" >"$build/clang-tidy.log" 2>&1; then
    grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u
    echo "clang-tidy: findings above (whole output in $build/clang-tidy.log)"
    exit 1
  fi
fi
