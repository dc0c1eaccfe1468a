#!/usr/bin/env bash
# Runs one fuzz target of tests/fuzz/ for a number of seconds, starting from
# its seed folder, and keeps what it finds: every input that crashed, hung,
# leaked or broke a promise of the reader is copied into
# tests/fuzz/regressions/<target>/, which every test run replays. Needs the
# checked build (scripts/sanitize.sh builds the fuzz programs).
#
#   scripts/fuzz.sh <target> [seconds (60)] [seed folder (tests/fuzz/seeds/<target>)]
#
# Targets: desktop settings toolbars connections serialize profiler
# phpscanner phpparser errorinsight linediff dbgpframing dbgpreply project
# projectgroup projectdesktop fields localurl codetemplates keymapping theme
# brenvik.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TESSALY_SANITIZE_DIR:-$ROOT/build-sanitize}"
TARGET="${1:?usage: scripts/fuzz.sh <target> [seconds] [seed folder]}"
SECONDS_TO_RUN="${2:-60}"
SEEDS="${3:-$ROOT/tests/fuzz/seeds/$TARGET}"
PROGRAM="$BUILD/bin/fuzz_$TARGET"
if [ ! -x "$PROGRAM" ]; then
  echo "no $PROGRAM: run scripts/sanitize.sh first" >&2
  exit 2
fi
REGRESSIONS="$ROOT/tests/fuzz/regressions/$TARGET"
WORK="$BUILD/fuzz-work/$TARGET"
CORPUS="$WORK/corpus"
FINDINGS="$WORK/findings"
mkdir -p "$CORPUS" "$FINDINGS" "$REGRESSIONS"

export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
# One input taking longer than this counts as a hang.
"$PROGRAM" -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 \
  -artifact_prefix="$FINDINGS/" "$CORPUS" "$SEEDS" "$REGRESSIONS"
status=$?

found=0
shopt -s nullglob
for input in "$FINDINGS"/*; do
  cp "$input" "$REGRESSIONS/"
  echo "kept $(basename "$input") in tests/fuzz/regressions/$TARGET/"
  found=$((found + 1))
done
rm -f "$FINDINGS"/*
if [ "$found" -gt 0 ] || [ "$status" -ne 0 ]; then
  echo "fuzz $TARGET: $found finding(s), exit status $status"
  exit 1
fi
echo "fuzz $TARGET: nothing found in $SECONDS_TO_RUN s"
