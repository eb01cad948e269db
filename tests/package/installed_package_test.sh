#!/usr/bin/env bash
# Builds the Debian package, checks what it installs and what lintian says of it, and runs the
# installed tool the way a normal user would: the program's folder read-only, a fresh home,
# orvane-sim as the controller, a .prd file opened from the file manager. The operator is played
# by a Qt plugin loaded into the real program (operator_plugin.cpp).
#
# usage: installed_package_test.sh BUILD_DIR PLUGIN_DIR VERSION README
set -euo pipefail
# A grep that stops reading at its first match would end the command before it with SIGPIPE,
# which pipefail counts as a failure: greps on a pipe read all of it (no -q).
build=$1
plugins=$2
version=$3
readme=$4
sanitized=${5:-OFF}  # a sanitizer build: its package is never shipped
app_id=com.velkaris.orvane_user
mime_type=application/x-orvane-parameters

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
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libftdi1-2 qt6-qpa-plugins libc6 udev \
  "default-logind | logind"; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# lintian: no error and no warning; an information tag that stays is named in the README. Only
# for the package we ship: a sanitizer build leaves out the hardening flags on purpose.
if [[ "$sanitized" == ON ]]; then
  echo "--- lintian: not run on a sanitizer build's package"
else
  status=0
  lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 || status=$?
  echo "--- lintian:"
  cat "$work/lintian.txt"
  [[ $status == 0 ]] || fail "lintian ended with $status"
  if grep -E '^[EW]: ' "$work/lintian.txt"; then fail "lintian reports errors or warnings"; fi
  for tag in $(sed -n 's/^I: [^ ]*: \([^ ]*\).*/\1/p' "$work/lintian.txt" | sort -u); do
    grep -qF "$tag" "$readme" || fail "lintian's $tag is not named in the README"
  done
fi

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
expected=(
  ./usr/bin/orvane-user
  ./usr/bin/orvane-sim
  ./usr/bin/orvane-cli
  ./usr/share/orvane-user/screen.uir
  ./usr/share/applications/$app_id.desktop
  ./usr/share/metainfo/$app_id.metainfo.xml
  ./usr/share/mime/packages/orvane-user.xml
  ./usr/share/icons/hicolor/scalable/apps/orvane-user.svg
  ./usr/lib/udev/rules.d/60-orvane-user.rules
  ./usr/share/doc/orvane-user/copyright
  ./usr/share/doc/orvane-user/changelog.gz
  ./usr/share/man/man1/orvane-user.1.gz
  ./usr/share/man/man1/orvane-cli.1.gz
  ./usr/share/man/man1/orvane-sim.1.gz
  ./usr/share/bash-completion/completions/orvane-cli
)
for size in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/orvane-user.png")
done
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/files" || fail "the package lacks $f"
done
if grep -q '^\./usr/bin/.*/' "$work/files"; then fail "the package puts a folder under bin/"; fi
# The history's store, the team server's sync and the USB adapter's driver are modules of their
# own, so that the tool maps none of libsqlite3, libpq and libftdi1 at start-up.
for module in history-store team-sync usb; do
  grep -qE "^\./usr/lib/([^/]+/)?orvane-user/liborvane-$module\.so\$" "$work/files" ||
    fail "the package lacks the module liborvane-$module.so"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
if readelf -d "$root/usr/bin/orvane-user" | grep -E 'NEEDED.*(libpq|libQt6Charts)' >/dev/null; then
  fail "orvane-user links what only its modules need: $(readelf -d "$root/usr/bin/orvane-user" | grep NEEDED)"
fi
# Nor does anything it links bring the USB libraries or SQLite in; orvane-cli links the driver and
# the history's store itself.
if ldd "$root/usr/bin/orvane-user" | grep -E 'lib(ftdi1|usb-1\.0|udev|sqlite3)\.so'; then
  fail "orvane-user maps the USB adapter's libraries or SQLite at start-up"
fi
ldd "$root/usr/bin/orvane-cli" | grep 'libftdi1\.so' >/dev/null || fail "orvane-cli does not link libftdi1"
usb_module=$(find "$root/usr/lib" -name liborvane-usb.so)
nm -D --defined-only "$usb_module" | grep -w orvane_usb_driver >/dev/null || fail "the USB module exports no driver"
# A sanitizer build's modules leave the sanitizers' run-time to the program.
if [[ "$sanitized" != ON ]] && ldd -r "$usb_module" 2>&1 | grep -E 'undefined symbol|not found'; then
  fail "the USB module cannot be loaded"
fi
desktop="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop entry not valid"
appstreamcli validate --no-net "$metainfo" || fail "metainfo not valid"
grep -qxF "Exec=orvane-user %f" "$desktop" || fail "the menu entry does not pass the file on"
grep -qxF "MimeType=$mime_type;" "$desktop" || fail "the menu entry does not take .prd files"
grep -qF "<release version=\"$version\" date=\"" "$metainfo" || fail "metainfo has no $version release"
grep -qF "<binary>orvane-cli</binary>" "$metainfo" || fail "metainfo does not provide orvane-cli"
grep -q "<project_license>..*</project_license>" "$metainfo" || fail "metainfo names no licence"
grep -q "<url type=\"homepage\">https://" "$metainfo" || fail "metainfo names no project address"
# The screenshot named is one the screenshot tests make.
screenshot=$(sed -n 's|.*<image type="source">.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
[[ -n "$screenshot" && -f "$build/screenshots/$screenshot" ]] ||
  fail "metainfo's screenshot '$screenshot' is not one of $build/screenshots"

rule="$root/usr/lib/udev/rules.d/60-orvane-user.rules"
for match in 'ATTR{idVendor}=="0403"' 'ATTR{product}=="USB LNK_210 Velkaris"' 'TAG+="uaccess"' \
  'GROUP="plugdev"' 'MODE="0660"'; do
  grep -v '^#' "$rule" | grep -F "$match" >/dev/null || fail "the udev rule lacks $match"
done

# --version and --help answer without a window, with no display to open one on.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb)
[[ "$("${no_display[@]}" "$root/usr/bin/orvane-user" --version)" == "orvane-user $version" ]] ||
  fail "orvane-user --version says $("${no_display[@]}" "$root/usr/bin/orvane-user" --version 2>&1)"
"${no_display[@]}" "$root/usr/bin/orvane-user" --help | grep '^usage: orvane-user' >/dev/null ||
  fail "orvane-user --help does not answer"
status=0
"${no_display[@]}" "$root/usr/bin/orvane-user" --bogus 2>"$work/usage.txt" || status=$?
[[ $status == 2 && "$(cat "$work/usage.txt")" == usage:* ]] ||
  fail "an unknown argument ended with $status: $(cat "$work/usage.txt")"
[[ "$("$root/usr/bin/orvane-sim" --version)" == "orvane-sim $version" ]] ||
  fail "orvane-sim --version says $("$root/usr/bin/orvane-sim" --version)"

# What the package's triggers do on a real system (update-mime-database, update-desktop-database),
# done in a data folder of the test's own.
xdg="$work/xdg"
mkdir -p "$xdg/mime/packages" "$xdg/applications"
cp "$root/usr/share/mime/packages/orvane-user.xml" "$xdg/mime/packages/"
cp "$desktop" "$xdg/applications/"
XDG_DATA_HOME="$xdg" update-mime-database "$xdg/mime" || fail "update-mime-database refused the MIME type"
update-desktop-database "$xdg/applications" || fail "update-desktop-database failed"

# --- the installed tool, as a normal user
chmod -R a-w "$root/usr"
home="$work/home"
config="$home/.config/orvane-user"
mkdir -p "$config/ports"
# The simulator answers as COM7; COM5 names it too, so the ring has a first item that is not the
# chosen one and the choice can be seen to come back.
start_sim() {  # [ARGS]: orvane-sim as COM7, until stopped
  [[ -n "$sim" ]] && kill "$sim" && wait "$sim" 2>/dev/null
  "$root/usr/bin/orvane-sim" --link "$config/ports/com7" --serial 0:1234 "$@" \
    </dev/null >"$work/sim.out" 2>&1 &
  sim=$!
  for _ in $(seq 100); do grep -q '^ready' "$work/sim.out" && break; sleep 0.1; done
  grep -q '^ready' "$work/sim.out" || fail "the simulator did not start: $(cat "$work/sim.out")"
}

# Its write acknowledgements name an offset the controller cannot have reached: the send fails
# at its first block. (A controller gone silent fails it too, but only after the full reply wait,
# which the installed tool keeps at the program's ten seconds.)
start_sim --fault jump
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

wrapper=()  # a command the tool runs under, when set
run_tool() {  # PLAN REPORT [ARGUMENT]; the program is $tool_copy, the installed one unless set
  "${wrapper[@]}" env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
    QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=orvaneoperator \
    ORVANE_OPERATOR_PLAN="$1" ORVANE_OPERATOR_REPORT="$2" \
    timeout 120 "${tool_copy:-$root/usr/bin/orvane-user}" ${3:+"$3"} || fail "orvane-user ended with $? ($1)"
  echo "--- $1:"
  cat "$2"
}

# A team server named with a password: the installed tool loads its sync module at start-up to
# take the password out of the settings (nobody listens on port 1, so no sync ever gets through).
echo "historyServer=host=127.0.0.1 port=1 connect_timeout=1 password=secret" >"$config/orvane-user.ini"
run_tool choose-COM7 "$work/first.txt"
grep -qF "popup History|The password in historyServer was removed" "$work/first.txt" ||
  fail "the team sync module did not take the password out of the settings"
grep -q "secret" "$config/orvane-user.ini" && fail "the password stayed in the settings"
first_ring=$(sed -n 's/^ring //p' "$work/first.txt")
[[ -n "$first_ring" && "$first_ring" != COM7 ]] || fail "first run showed ring '$first_ring'"
grep -qxF "logo orvane-user $version" "$work/first.txt" || fail "the logo does not show the version"
# The USB adapter's driver, and libftdi1 with it, is loaded only when an FTDI device is plugged in.
if grep -qsx 0403 /sys/bus/usb/devices/*/idVendor; then ftdi=mapped; else ftdi="not mapped"; fi
grep -qxF "libftdi1 $ftdi" "$work/first.txt" || fail "with libftdi1 $ftdi expected, the tool says otherwise"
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

# --- the service history, kept and shown through its module
run_tool read-history "$work/history.txt"
grep -qxF "popup Receive PARAM Data|Done!" "$work/history.txt" || fail "PARAM was not read for History"
for line in "history unit 1234" "history line Receive PARAM Data|done" \
  "history line Send PARAM Data|Parameters error occurred!"; do
  grep -qxF "$line" "$work/history.txt" || fail "the History window does not show '$line'"
done
[[ $(grep -c "^history line Receive PARAM Data|done" "$work/history.txt") == 2 ]] ||
  fail "the History window does not show both reads of PARAM"
if grep -q '^popup History' "$work/history.txt"; then fail "the history gave a message"; fi
history_file="$home/.local/share/orvane-user/history.sqlite"
# A copy of the tool without the module: it reads as before and says why it keeps no history.
bare="$work/without-history-store"
cp -a "$root" "$bare"
chmod -R u+w "$bare"
rm "$bare"/usr/lib/*/orvane-user/liborvane-history-store.so
history_before=$(sha256sum <"$history_file")
tool_copy="$bare/usr/bin/orvane-user" run_tool read-history "$work/no-history.txt"
grep -qxF "popup Receive PARAM Data|Done!" "$work/no-history.txt" ||
  fail "PARAM was not read without the history's module"
for text in "cannot be kept" "cannot be shown"; do
  [[ $(grep -c "^popup History|The service history $text: its module could not be loaded" \
    "$work/no-history.txt") == 1 ]] || fail "without its module the history was not said once to $text"
done
[[ $(sha256sum <"$history_file") == "$history_before" ]] || fail "the history changed without its module"

# --- a set stored from the controller, known to the desktop, opened as the file manager opens it
start_sim --serial 0:4321
sets="$home/Documents"
mkdir -p "$sets"
run_tool "store:$sets/unitA.prd" "$work/store.txt"
grep -qxF "popup Receive PARAM Data|Done!" "$work/store.txt" || fail "PARAM was not read for Store"
[[ $(stat -c %s "$sets/unitA.prd" 2>/dev/null) == 1194 ]] || fail "Store made no 1194-byte file: $(find "$home" -name "*.prd*")"
grep -qxF "field NUMproductSerialNum 4321" "$work/store.txt" || fail "INFO was not read for Store"
grep -qxF "field NUMproductSerialNum 4321" "$work/first.txt" && fail "the defaults hold the serial"
stored_fields=$(grep '^field ' "$work/store.txt" | tail -2)
# The serial in the file itself: INFO bytes 10-11 (file offset 1058), low byte first.
[[ $(od -An -tu2 -j1058 -N2 "$sets/unitA.prd" | tr -d ' ') == 4321 ]] ||
  fail "the stored file holds serial $(od -An -tu2 -j1058 -N2 "$sets/unitA.prd")"

cp "$sets/unitA.prd" "$sets/unitA-no-extension"
for file in unitA.prd unitA-no-extension; do
  type=$(XDG_DATA_HOME="$xdg" xdg-mime query filetype "$sets/$file")
  [[ "$type" == "$mime_type" ]] || fail "xdg-mime takes $file for '$type'"
done
handler=$(XDG_DATA_HOME="$xdg" xdg-mime query default "$mime_type")
[[ "$handler" == "$app_id.desktop" ]] || fail "a .prd opens with '$handler'"

# The remembered file is unitA; the one handed over must win, and become the remembered one.
cp "$sets/unitA.prd" "$sets/unitB.prd"
run_tool note "$work/opened.txt" "$sets/unitB.prd"
grep -qxF "config unitB" "$work/opened.txt" || fail "the file handed over was not loaded"
opened_fields=$(grep '^field ' "$work/opened.txt" | tail -2)
[[ "$opened_fields" == "$stored_fields" ]] ||
  fail "the panel does not hold the file's values: $opened_fields"
if grep -q '^popup' "$work/opened.txt"; then fail "opening a good file showed a popup"; fi
grep -qxF "curves shown" "$work/opened.txt" || fail "the curves window did not show (its module)"
grep -qaF "$sets/unitB.prd" "$ini" || fail "$ini does not remember the file opened"

# An FTDI device listed in sysfs (a bus folder of the test's own, mounted over /sys/bus in a mount
# namespace of the tool's own): the installed tool loads its USB module from its library folder,
# and shows nothing.
fake_bus="$work/sys-bus"
mkdir -p "$fake_bus/usb/devices/1-2"
echo 0403 >"$fake_bus/usb/devices/1-2/idVendor"
if unshare -m true 2>/dev/null; then
  wrapper=(unshare -m sh -c 'mount --bind "$0" /sys/bus && exec "$@"' "$fake_bus")
  run_tool choose-COM7 "$work/ftdi.txt"
  wrapper=()
  grep -qxF "libftdi1 mapped" "$work/ftdi.txt" || fail "the tool did not load its USB module"
  if grep -q '^popup' "$work/ftdi.txt"; then fail "loading the USB module showed a popup"; fi
else
  echo "--- an FTDI device listed: not run (no mount namespace may be made here)"
fi

# The window as a dock sees it: the class the menu entry names, and the icon.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    "$1" & tool=$!
    for _ in $(seq 150); do
      # The icon comes right after the first paint of the window, a moment after its class.
      xprop -name "Orvane_USER 0004 pc-AC" WM_CLASS >"$2" 2>/dev/null &&
        xprop -name "Orvane_USER 0004 pc-AC" _NET_WM_ICON 2>/dev/null | grep "Icon (" >/dev/null && break
      sleep 0.2
    done
    xprop -name "Orvane_USER 0004 pc-AC" _NET_WM_ICON 2>/dev/null | grep -o "Icon ([0-9]* x [0-9]*)" >>"$2"
    kill $tool; wait $tool' _ "$root/usr/bin/orvane-user" "$work/window.txt" || true
echo "--- window:"
cat "$work/window.txt"
grep -qxF "WM_CLASS(STRING) = \"orvane-user\", \"$wm_class\"" "$work/window.txt" ||
  fail "the window's class does not match StartupWMClass=$wm_class"
grep -qxF "Icon (128 x 128)" "$work/window.txt" || fail "the window carries no icon"

leftovers=$(find "$root" -newer "$deb" ! -type d)
[[ -z "$leftovers" ]] || fail "written into the installed tree: $leftovers"
echo "installed package: all checks passed"
