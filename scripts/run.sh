#!/usr/bin/env bash
# Starts the program; without a display it explains how to start it instead of failing.
set -euo pipefail
BIN=${1:-build/vestradienst}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  cat <<MSG
Kein Bildschirm gefunden (DISPLAY ist nicht gesetzt), das Programm wurde gebaut: $BIN

So startet es ohne Bildschirm in einem virtuellen X-Server:
  Xvfb :99 -screen 0 1280x800x24 -nolisten tcp &
  DISPLAY=:99 $BIN

Oder direkt:
  xvfb-run -s "-screen 0 1280x800x24" $BIN
MSG
  exit 0
fi
exec "$BIN"
