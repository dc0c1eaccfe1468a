#!/usr/bin/env bash
# The language engine's speed beside PHP's own tokenizer, in one run over the
# same files: bench_language (scanner, error insight, full parser) and
# token_get_all in one php process; then the full parser alone on joined
# files of 1.25, 2.5 and 5 MB (best of three parses in one process, and its
# peak memory, to see that the cost grows linearly).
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
