#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# Extra arguments go to ctest (for example: ./test.sh -R '^shell_').
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
cd "$BUILD"
export QT_QPA_PLATFORM=offscreen
# Tests that compute take a core each ("cores"); the self-test suites mostly
# wait for the IDE they drive to answer, so they run beside them, one suite
# per core ("desktops": each suite is a whole IDE typing as a user does;
# more of them per core starve the ones whose answers wait for typed keys).
CORES="$(nproc)"
SPEC="$BUILD/Testing/resources.json"
mkdir -p "$BUILD/Testing"
cat > "$SPEC" <<EOF
{"version": {"major": 1, "minor": 0},
 "local": [{"cores": [{"id": "0", "slots": $CORES}],
            "desktops": [{"id": "0", "slots": $CORES}]}]}
EOF
ctest --output-on-failure -j "$((CORES * 2))" --resource-spec-file "$SPEC" "$@"
