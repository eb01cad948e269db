#!/usr/bin/env bash
# The habits every change keeps: every C++ source formatted as .clang-format says, and
# clang-tidy's bugprone-* and performance-* checks (.clang-tidy names what is left out, and why)
# clean over the program's own sources, src/ and sim/, with the compile commands of a configured
# build (build/ unless named). The tests are formatted but not tidied: gtest's macros are most of
# what clang-tidy would read there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# One clang-tidy per source, as many at a time as there are cores; a finding fails the run.
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "^$PWD/(src|sim)/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u
  echo "clang-tidy: findings above (whole output in $build/clang-tidy.log)"
  exit 1
}
