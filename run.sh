#!/usr/bin/env bash
# Installs what is missing, builds, and starts the IDE.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
TYPE="${TESSALY_BUILD_TYPE:-RelWithDebInfo}"
# The build is skipped when nothing changed since the last one that
# finished: no file or folder of the tree is newer than the stamp it left
# (a file added or removed changes its folder's time) and the build type is
# the same. The build tool would check the same, but only after re-reading
# its rules and globbing the tree again, which takes longer than starting.
STAMP="$BUILD/run.stamp"
unchanged() {
  [ -f "$STAMP" ] && [ -x "$BUILD/bin/Tessaly" ] && [ "$(cat "$STAMP")" = "$TYPE" ] || return 1
  [ -z "$(find "$ROOT" \( -path "$ROOT/.git" -o -path "$ROOT/build*" -o -path "$BUILD" \) -prune \
          -o -newer "$STAMP" -print -quit)" ]
}
if ! unchanged; then
  # Taken before building: what changes meanwhile is built next time.
  mkdir -p "$BUILD"
  echo "$TYPE" > "$BUILD/run.stamp.next"
  "$ROOT/scripts/build.sh"
  mv "$BUILD/run.stamp.next" "$STAMP"
fi
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$BUILD/bin/Tessaly" "$@"
