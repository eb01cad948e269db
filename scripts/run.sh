#!/usr/bin/env bash
# Sets everything up, builds, starts the controller simulator on a pseudo-terminal linked as COM7
# and runs orvane-user with COM7 chosen. Pass --real to run the tool alone, for a real controller.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target orvane-user orvane-sim screen_uir

bin=$PWD/build/bin
if [[ "${1:-}" == "--real" ]]; then
  exec "$bin/orvane-user"
fi

mkdir -p "$bin/ports" "$bin/dati"
"$bin/orvane-sim" --link "$bin/ports/com7" --baud 19200 --areas "$bin/sim-areas.bin" \
  --serial 0:1234 </dev/null >"$bin/sim.out" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e "$bin/ports/com7" ]] && break; sleep 0.1; done

# Choose COM7 in the settings file (comPort is its first two bytes, low byte first), keeping the
# remembered parameter file.
ini="$bin/velkaris.ini"
[[ -f "$ini" ]] || head -c 262 /dev/zero >"$ini"
printf '\x07\x00' | dd of="$ini" bs=1 count=2 conv=notrunc status=none

"$bin/orvane-user"
