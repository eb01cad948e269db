#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each one in turn for the given number of seconds (default 60), at the
# lowest priority; names after the seconds run only those targets (scripts/fuzz.sh 600 par_file).
# Inputs that reach new code join tests/fuzz/corpus/<target>/, which is then merged down to the
# smallest set with the same coverage. A finding (a crash, a broken property, or one input running
# over 60 s - the controller's waits are simulated, so only a real hang takes that long, even on a
# busy machine that starves this low-priority run) is saved in build-fuzz/findings/<target>/ and
# makes the script fail; replay it with build-fuzz/bin/<target>_fuzzer FILE, or with
# build/bin/<target>_replay FILE in a normal build. Mended findings are kept in
# tests/fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
./scripts/setup.sh clang libclang-rt-14-dev

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" _fuzz.cpp)")
  done
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"

mkdir -p build-fuzz/logs
failed=()
summary=()
for t in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  fresh=$(mktemp -d)
  minimal=$(mktemp -d)
  mkdir -p "$corpus" "$findings"
  log=build-fuzz/logs/$t.log
  echo "fuzz: $t for ${seconds}s"
  status=0
  # Past findings (tests/fuzz/regressions/<target>/, kept out of the merge) seed the run too.
  seeds=("$corpus")
  [[ -d tests/fuzz/regressions/$t ]] && seeds+=("tests/fuzz/regressions/$t")
  nice -n 19 "build-fuzz/bin/${t}_fuzzer" -max_total_time="$seconds" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$fresh" "${seeds[@]}" >"$log" 2>&1 ||
    status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$t: ${execs:-?} executions")
  if ((status != 0)); then
    failed+=("$t")
    echo "fuzz: $t FAILED (see $log and $findings/)"
    tail -n 30 "$log"
  fi
  # Keep the smallest set of inputs that covers what the old corpus and the new inputs cover.
  nice -n 19 "build-fuzz/bin/${t}_fuzzer" -merge=1 "$minimal" "$corpus" "$fresh" \
    >>"$log" 2>&1
  rm -f "$corpus"/*
  cp "$minimal"/* "$corpus"/
  rm -rf "$fresh" "$minimal"
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
