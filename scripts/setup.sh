#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Vestra-Dienst.
# Skips everything that is already there, so repeated runs are quick.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake ninja-build g++ pkg-config ccache fonts-dejavu-core qt6-base-dev qt6-translations-l10n
  qt6-svg-dev libqt6svg6 libsqlitecpp-dev libxlsxwriter-dev nlohmann-json3-dev libssl-dev libzip-dev
  libpugixml-dev xvfb xauth x11-utils imagemagick poppler-utils python3-openpyxl
  dbus-x11 at-spi2-core python3-pyatspi libqpdf-dev libreoffice-calc-nogui locales)
# The Debian package: its dependencies (dpkg-shlibdeps), the desktop and AppStream validators, lintian.
PACKAGES+=(dpkg-dev desktop-file-utils appstream lintian)
# The safety-copy tests read copies back and the bench copies beside it with the sqlite3 program.
PACKAGES+=(sqlite3)
# The statistics' charts: Qt Charts, linked only into the module that draws them.
# Its CMake package needs the OpenGL one, which Debian ships apart.
PACKAGES+=(qt6-charts-dev libqt6opengl6-dev)
# The calendar: libical writes and reads iCalendar files; Python's reader checks them in the tests.
PACKAGES+=(libical-dev python3-icalendar)
# A parish office's PostgreSQL server: libpq's header for the build, the server for the tests' own private cluster.
PACKAGES+=(postgresql-15 libpq-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# npm usually comes with the machine's Node.js; Debian's package only where it is missing.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Es fehlen Pakete: ${missing[*]}" >&2
    echo "Bitte als root ausführen (make run / make test)." >&2
    exit 1
  fi
  echo "Installiere: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A German locale, so that tests can check that number output does not follow LC_NUMERIC.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null 2>&1; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "Die deutsche Locale konnte nicht erzeugt werden." >&2
  fi
fi

# Source Sans Pro (SIL Open Font License) from the npm registry; never committed.
bash scripts/fonts.sh
