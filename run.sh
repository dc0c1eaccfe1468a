#!/usr/bin/env bash
# Installs what is missing, builds, and starts the IDE.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$BUILD/bin/Tessaly" "$@"
