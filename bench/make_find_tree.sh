#!/usr/bin/env bash
# Makes the find-in-files benchmark tree: copies of the PHP sources that
# Debian's PHP packages install below /usr/share/php, as many as it takes
# to hold at least 5,000 PHP files.
#   bench/make_find_tree.sh [FOLDER]   (default: build/bench-find-tree)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-${TESSALY_BUILD_DIR:-$ROOT/build}/bench-find-tree}"
SRC=/usr/share/php
per=$(find "$SRC" -name '*.php' | wc -l)
[ "$per" -gt 0 ] || { echo "no PHP files below $SRC (run scripts/install-deps.sh)" >&2; exit 1; }
copies=$(( (5000 + per - 1) / per ))
rm -rf "$OUT"
mkdir -p "$OUT"
for i in $(seq 1 "$copies"); do
  cp -r "$SRC" "$OUT/copy$i"
done
echo "$OUT: $(find "$OUT" -name '*.php' | wc -l) PHP files"
