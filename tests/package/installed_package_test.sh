#!/usr/bin/env bash
# Builds the Debian package, checks what it installs, and runs the installed tool the way a normal
# user would: the program's folder read-only, a fresh home, orvane-sim as the controller. The
# operator is played by a Qt plugin loaded into the real program (operator_plugin.cpp).
#
# usage: installed_package_test.sh BUILD_DIR PLUGIN_DIR VERSION
set -euo pipefail
build=$1
plugins=$2
version=$3

work=$(mktemp -d /tmp/orvane-package-XXXXXX)
sim=""
cleanup() {
  [[ -n "$sim" ]] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- the package
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/pkg/orvane-user_${version}_amd64.deb"
[[ -f "$deb" ]] || fail "no $deb; made: $(ls "$work/pkg")"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libftdi1-2 qt6-qpa-plugins libc6; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
expected=(
  ./usr/bin/orvane-user
  ./usr/bin/orvane-sim
  ./usr/bin/orvane-cli
  ./usr/share/orvane-user/screen.uir
  ./usr/share/applications/com.velkaris.orvane_user.desktop
  ./usr/share/metainfo/com.velkaris.orvane_user.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/orvane-user.svg
  ./usr/lib/udev/rules.d/60-orvane-user.rules
  ./usr/share/bash-completion/completions/orvane-cli
)
for size in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/orvane-user.png")
done
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/files" || fail "the package lacks $f"
done
if grep -q '^\./usr/bin/.*/' "$work/files"; then fail "the package puts a folder under bin/"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/com.velkaris.orvane_user.desktop" ||
  fail "desktop entry not valid"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/com.velkaris.orvane_user.metainfo.xml" ||
    fail "metainfo not valid"
fi
grep -q 'ATTRS{idVendor}=="0403"' "$root/usr/lib/udev/rules.d/60-orvane-user.rules" ||
  fail "the udev rule does not name the adapter's vendor"
grep -q 'GROUP="plugdev"' "$root/usr/lib/udev/rules.d/60-orvane-user.rules" ||
  fail "the udev rule does not give the adapter to plugdev"
[[ "$("$root/usr/bin/orvane-sim" --version)" == "orvane-sim $version" ]] ||
  fail "orvane-sim --version says $("$root/usr/bin/orvane-sim" --version)"

# --- the installed tool, as a normal user
chmod -R a-w "$root/usr"
home="$work/home"
config="$home/.config/orvane-user"
mkdir -p "$config/ports"
# The simulator answers as COM7; COM5 names it too, so the ring has a first item that is not the
# chosen one and the choice can be seen to come back.
"$root/usr/bin/orvane-sim" --link "$config/ports/com7" --serial 0:1234 \
  --fault silence-after-block:2 </dev/null >"$work/sim.out" 2>&1 &
sim=$!
for _ in $(seq 100); do grep -q '^ready' "$work/sim.out" && break; sleep 0.1; done
grep -q '^ready' "$work/sim.out" || fail "the simulator did not start: $(cat "$work/sim.out")"
ln -s "$(readlink "$config/ports/com7")" "$config/ports/com5"

# The completion of orvane-cli as bash runs it: the commands, a command's options, and after
# --port the links the installed program finds free now.
complete_words() {  # WORD...: the line typed so far, the last word being completed
  env -u XDG_CONFIG_HOME HOME="$home" bash -c 'source "$1"; shift; COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1)); _orvane_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$root/usr/share/bash-completion/completions/orvane-cli" "$root/usr/bin/orvane-cli" "$@"
}
[[ $(complete_words re) == read ]] || fail "completion of 're': $(complete_words re)"
[[ $(complete_words read --fo) == --force ]] || fail "completion of 'read --fo': $(complete_words read --fo)"
ports_completed=$(complete_words info --port CO | tr '\n' ' ')
[[ " $ports_completed" == *" COM5 "* && " $ports_completed" == *" COM7 "* ]] ||
  fail "completion of 'info --port CO': $ports_completed"

run_tool() {  # PLAN REPORT
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
    QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=orvaneoperator \
    ORVANE_OPERATOR_PLAN="$1" ORVANE_OPERATOR_REPORT="$2" \
    timeout 120 "$root/usr/bin/orvane-user" || fail "orvane-user ended with $? ($1)"
  echo "--- $1:"
  cat "$2"
}

run_tool choose-COM7 "$work/first.txt"
first_ring=$(sed -n 's/^ring //p' "$work/first.txt")
[[ -n "$first_ring" && "$first_ring" != COM7 ]] || fail "first run showed ring '$first_ring'"
grep -qxF "logo orvane-user $version" "$work/first.txt" || fail "the logo does not show the version"
ini="$config/velkaris.ini"
[[ $(stat -c %s "$ini") == 262 ]] || fail "no 262-byte $ini"
[[ $(od -An -tx1 -N2 "$ini" | tr -d ' ') == 0700 ]] || fail "$ini does not hold COM7"

run_tool send-bypass "$work/second.txt"
grep -qxF "ring COM7" "$work/second.txt" || fail "the chosen port was not remembered"
grep -qxF "popup Receive PARAM Data|Done!" "$work/second.txt" || fail "PARAM was not read"
grep -qxF "popup Send PARAM Data|Parameters error occurred!" "$work/second.txt" ||
  fail "the send did not fail as the simulator made it"
backup="$home/.local/share/orvane-user/dati/P_SN000001234.tmp"
[[ -f "$backup" && $(stat -c %s "$backup") == 972 ]] || fail "no 972-byte backup $backup"

leftovers=$(find "$root" -newer "$deb" ! -type d)
[[ -z "$leftovers" ]] || fail "written into the installed tree: $leftovers"
echo "installed package: all checks passed"
