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
# wait for the IDE they drive to answer, so several run beside them
# ("desktops": each suite is a whole IDE, three per core).
CORES="$(nproc)"
SPEC="$BUILD/Testing/resources.json"
mkdir -p "$BUILD/Testing"
cat > "$SPEC" <<EOF
{"version": {"major": 1, "minor": 0},
 "local": [{"cores": [{"id": "0", "slots": $CORES}],
            "desktops": [{"id": "0", "slots": $((CORES * 3))}]}]}
EOF
ctest --output-on-failure -j "$((CORES * 4))" --resource-spec-file "$SPEC" "$@"
