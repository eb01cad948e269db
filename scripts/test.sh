#!/usr/bin/env bash
# Sets everything up, builds, and passes every test: once in a normal build (with the real-window
# screenshots under Xvfb), then the format and clang-tidy checks (scripts/lint.sh), once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The format and clang-tidy's checks over the program's sources, with this build's compile
# commands.
./scripts/lint.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON \
  -DORVANE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# Qt and fontconfig keep caches until exit that LeakSanitizer would report; everything else of
# both sanitizers stays fatal.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE screenshot
