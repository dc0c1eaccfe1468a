#!/usr/bin/env bash
# The code formatter over its corpus (tests/editor/formatter_corpus.txt: real
# PHP of Debian's PHP packages, read where the packages put it) in one run:
# bytes per second, the outputs php -l rejects and those that change when
# formatted again, beside the number of files of the corpus.
#   bench/run_formatter.sh [ROUNDS]
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/.." && pwd)"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
ROUNDS="${1:-3}"
LIST="$ROOT/tests/editor/formatter_corpus.txt"

"$ROOT/scripts/install-deps.sh" >/dev/null
"$ROOT/scripts/build.sh" --target bench_formatter >/dev/null
mapfile -t listed < <(grep -v '^#' "$LIST" | awk 'NF { print $2 }')
files=()
for f in "${listed[@]}"; do
  [ -f "$f" ] && files+=("$f")
done
echo "== corpus: ${#files[@]} of ${#listed[@]} listed files present, from $(grep -v '^#' "$LIST" | awk 'NF { print $1 }' | sort -u | tr '\n' ' ')"
"$BUILD/bin/bench_formatter" --rounds "$ROUNDS" --php "$(command -v php8.2 || command -v php)" "${files[@]}"
