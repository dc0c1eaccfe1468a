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

# Time in proportion to size on one long line: a generated file holding one
# array of N entries on a single line, and one of 2N. Doubling the size
# should no more than double the time (2.2 at most); the files are small,
# so the best of ten rounds is taken.
GEN="$BUILD/bench-generated"
mkdir -p "$GEN"
prev=""
for n in 10000 20000; do
  file="$GEN/long-line-array-$n.php"
  "$HERE/make_long_line_array.sh" "$n" > "$file"
  line="$("$BUILD/bin/bench_formatter" --rounds 10 --speed-only "$file")"
  secs="$(awk '{ print $2 }' <<<"$line")"
  echo "== one-line array of $n entries, $(stat -c %s "$file") bytes: $line"
  if [ -n "$prev" ]; then
    awk -v a="$prev" -v b="$secs" 'BEGIN { printf "== twice the size: %.2f times the time\n", b / a }'
  fi
  prev="$secs"
done
