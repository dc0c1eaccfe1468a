#!/usr/bin/env bash
# The language engine's speed beside PHP's own tokenizer, in one run over the
# same files: bench_language (scanner, error insight, full parser) and
# token_get_all in one php process; then the full parser alone on joined
# files of 1.25, 2.5 and 5 MB (best of three parses in one process, and its
# peak memory, to see that the cost grows linearly), and on generated files
# of N and 2N lines each assigning a global variable, all of one name or
# each of its own (the cost should not depend on how many names there are).
#   bench/run_language.sh [ROUNDS]
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/.." && pwd)"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
ROUNDS="${1:-5}"
PHP="$(command -v php8.2 || command -v php)"
# Without php.ini: no debugger extension slowing PHP down, only the tokenizer.
PHPRUN=("$PHP" -n -d extension=tokenizer -d memory_limit=-1)

"$ROOT/scripts/build.sh" --target bench_language >/dev/null
BENCH="$BUILD/bin/bench_language"
CORPUS="$("$HERE/fetch_corpus.sh" "$BUILD/bench-corpus")"
mapfile -t files < <(find "$CORPUS" -type f -name '*.php' | sort)

echo "== corpus: ${#files[@]} files from $(grep -v '^#' "$HERE/corpus.txt" | awk 'NF { print $1 }' | sort -u | tr '\n' ' ')"
"$BENCH" --rounds "$ROUNDS" "${files[@]}"
"${PHPRUN[@]}" "$HERE/token_get_all.php" --rounds "$ROUNDS" "${files[@]}"

BIG="$BUILD/bench-big"
mkdir -p "$BIG"
for size in 1250000 2500000 5000000; do
  "${PHPRUN[@]}" "$HERE/concat.php" "$BIG/joined-$size.php" "$size" "${files[@]}"
  echo "== full parser on one file of $(stat -c %s "$BIG/joined-$size.php") bytes"
  "$BENCH" --rounds 3 --only parser "$BIG/joined-$size.php"
done

GEN="$BUILD/bench-generated"
mkdir -p "$GEN"
for kind in same distinct; do
  prev=""
  for n in 8000 16000; do
    file="$GEN/globals-$kind-$n.php"
    "$HERE/make_many_globals.sh" "$n" "$kind" > "$file"
    echo "== full parser on $n lines assigning globals ($kind names), $(stat -c %s "$file") bytes"
    out="$("$BENCH" --rounds 10 --only parser "$file")"
    echo "$out"
    secs="$(awk '/^full parser/ { print $3 }' <<<"$out")"
    if [ -n "$prev" ]; then
      awk -v a="$prev" -v b="$secs" 'BEGIN { printf "== twice the lines: %.2f times the time\n", b / a }'
    fi
    prev="$secs"
  done
done
