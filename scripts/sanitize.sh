#!/usr/bin/env bash
# The checked build: compiles the whole tree with clang,
# -fsanitize=address,undefined, in its own build folder (beside the
# ordinary one), together with the fuzz programs of tests/fuzz/, runs every
# test with UndefinedBehaviorSanitizer stopping at the first error, and
# prints what the sanitizers found. The tests labelled "phpembed" run PHP's
# embed library in their process, which AddressSanitizer's run-time cannot
# host (the library opens its extensions with RTLD_DEEPBIND): they run in a
# second build with -fsanitize=undefined alone, made only for their
# programs. Exits non-zero when the sanitizers found anything or a test
# failed. Not part of CI; run it before closing work that touches readers,
# threads or object lifetimes.
#
#   scripts/sanitize.sh [-jN] [ctest arguments...]
#
# -jN (default -j3) is used for building and testing. TESSALY_SANITIZE_DIR
# names the build folder (default: build-sanitize beside build), and
# TESSALY_SANITIZE_UB_DIR the undefined-behaviour-only one (default:
# build-sanitize-ub).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TESSALY_SANITIZE_DIR:-$ROOT/build-sanitize}"
UBBUILD="${TESSALY_SANITIZE_UB_DIR:-$ROOT/build-sanitize-ub}"
JOBS=3
if [[ "${1:-}" =~ ^-j([0-9]+)$ ]]; then
  JOBS="${BASH_REMATCH[1]}"
  shift
fi

# What the project builds with, then what only this build needs: clang with
# its sanitizer and fuzzer run-time.
"$ROOT/scripts/install-deps.sh" || exit 1
EXTRA=(clang libclang-rt-14-dev)
missing=()
for p in "${EXTRA[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" || exit 1
fi

# Each source is compiled on its own here, not in the ordinary build's
# combined units: a report then names the source's own unit, and a unit's
# neighbours cannot change what the checks see.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSALY_SANITIZE=ON -DTESSALY_FUZZ=ON -DTESSALY_UNITY_BUILD=OFF || exit 1
cmake --build "$BUILD" -j "$JOBS" || exit 1

# The programs of the tests that run the embedded engine (and the IDE,
# which the self-test suites start), built with -fsanitize=undefined alone.
cmake -S "$ROOT" -B "$UBBUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSALY_SANITIZE=ON -DTESSALY_SANITIZERS=undefined -DTESSALY_UNITY_BUILD=OFF || exit 1
# A test <folder>_<Name> is a class of the program tests_<folder>.
FOLDERS=()
for dir in "$ROOT"/tests/*/; do
  FOLDERS+=("$(basename "$dir")")
done
EMBED_TARGETS=()
while read -r name; do
  best=""
  for folder in "${FOLDERS[@]}"; do
    if [[ "$name" == "${folder}_"* && ${#folder} -gt ${#best} ]]; then
      best="$folder"
    fi
  done
  [ -n "$best" ] && [[ ! " ${EMBED_TARGETS[*]} " == *" tests_$best "* ]] && EMBED_TARGETS+=("tests_$best")
done < <(cd "$UBBUILD" && ctest -N -L phpembed | sed -n 's/^ *Test *#[0-9]*: *//p')
cmake --build "$UBBUILD" -j "$JOBS" --target Tessaly "${EMBED_TARGETS[@]}" || exit 1

# Every report goes to a file of its own (the tests capture their output),
# and the first undefined behaviour stops the program. Leaks are not
# looked for: the Qt and font libraries keep what they allocate until exit.
REPORTS="$BUILD/sanitizer-reports"
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0:log_path=$REPORTS/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1:log_path=$REPORTS/ubsan"
export QT_QPA_PLATFORM=offscreen
# Sanitized code runs several times slower: a test function gets 25 minutes
# (the ordinary 5), within the test's own limit (three times the ordinary
# one in this build).
export QTEST_FUNCTION_TIMEOUT=1500000

cd "$BUILD" || exit 1
ctest -j "$JOBS" --output-on-failure --timeout 1800 -LE 'browser|phpembed' "$@" >"$BUILD/sanitize-tests.log" 2>&1
tests=$?
# The browser's engine (Chromium inside Qt WebEngine, not built here) frees
# some objects through a base of another size, which AddressSanitizer reports
# as a new/delete type mismatch; for the tests that run it, that one check
# is off.
ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0" \
  ctest -j "$JOBS" --output-on-failure --timeout 1800 -L browser -LE phpembed "$@" >>"$BUILD/sanitize-tests.log" 2>&1
browser=$?
# The tests that run the embedded engine, in the undefined-behaviour build.
cd "$UBBUILD" || exit 1
ctest -j "$JOBS" --output-on-failure --timeout 1800 -L phpembed "$@" >>"$BUILD/sanitize-tests.log" 2>&1
embedded=$?
[ "$browser" -eq 0 ] && browser=$embedded
[ "$tests" -eq 0 ] && tests=$browser

found=0
shopt -s nullglob
for report in "$REPORTS"/*; do
  found=$((found + 1))
  echo "==== $(basename "$report")"
  cat "$report"
done
echo "==== tests"
grep -E "tests passed|tests failed|\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|Not Run" "$BUILD/sanitize-tests.log"
if [ "$found" -eq 0 ] && [ "$tests" -eq 0 ]; then
  echo "sanitize: nothing found"
  exit 0
fi
echo "sanitize: $found sanitizer report(s); test run exit status $tests (log: $BUILD/sanitize-tests.log)"
exit 1
