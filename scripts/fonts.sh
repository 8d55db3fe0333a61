#!/usr/bin/env bash
# Fetches the Source Sans Pro faces (SIL Open Font License) from the npm registry into assets/fonts/;
# they are never committed. The program draws with them alone, so the build needs them; skipped
# when all four faces are there. Part of the set-up step, and the first step of `make build`.
set -euo pipefail
cd "$(dirname "$0")/.."

FONT_DIR=assets/fonts
declare -A FACES=([Regular]=Regular [Bold]=Bold [It]=Italic [BoldIt]=BoldItalic)
need_fonts=0
for face in "${FACES[@]}"; do
  [ -s "$FONT_DIR/SourceSansPro-$face.ttf" ] || need_fonts=1
done
[ $need_fonts -eq 0 ] && exit 0

fail() {
  echo "Die Schriften Source Sans Pro fehlen in $FONT_DIR und konnten nicht geladen werden: $1" >&2
  echo "Bitte 'make setup' ausführen (als root, mit Zugang zur npm-Registry) und dann erneut bauen." >&2
  exit 1
}
command -v npm >/dev/null 2>&1 || fail "npm ist nicht installiert."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent source-sans-pro@3.6.0 >/dev/null && tar xzf source-sans-pro-3.6.0.tgz) ||
  fail "npm pack source-sans-pro@3.6.0 schlug fehl."
mkdir -p "$FONT_DIR"
for src in "${!FACES[@]}"; do
  cp "$tmp/package/TTF/SourceSansPro-$src.ttf" "$FONT_DIR/SourceSansPro-${FACES[$src]}.ttf"
done
echo "Schriften installiert: $FONT_DIR"
