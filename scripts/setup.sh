#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests, the benchmarks and the demo need.
# Idempotent: when everything is already there it only runs one dpkg query. Packages named as
# arguments are installed as well (scripts/fuzz.sh adds clang and its libFuzzer run-time).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy
  python3  # the build reads the fields' texts out of the .ui forms
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 qt6-charts-dev
  libqt6opengl6-dev libgl-dev libxkbcommon-dev
  libftdi1-dev libusb-1.0-0-dev
  # the service history: SQLite here, a team's PostgreSQL server (the tests start one of their own)
  libsqlite3-dev libpq-dev postgresql-15
  # JSON of orvane-cli history --json
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # orvane-cli: its command line and its JSON
  libcli11-dev nlohmann-json3-dev
  qt6-qpa-plugins fonts-dejavu-core
  xvfb xauth
  # the accessibility tree as a screen reader gets it: a session bus, the AT-SPI bus and registry,
  # and Debian's own Python client of them (the test runs /usr/bin/python3)
  dbus-daemon at-spi2-core python3-pyatspi
  # the service report's test renders the PDF and reads its text
  poppler-utils
  # the network link tests run a real serial device server
  ser2net
  # the Debian package: cpack's dependency scan, the icons, the checks of the desktop files,
  # lintian, the MIME type as the desktop sees it, the window as a dock sees it
  dpkg-dev file librsvg2-bin desktop-file-utils appstream lintian
  shared-mime-info xdg-utils libfile-mimeinfo-perl x11-utils
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
