#!/usr/bin/env bash
# Configures and builds the tree in ${TESSALY_BUILD_DIR:-build} with ccache.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$ROOT" -B "$BUILD" -G Ninja
cmake --build "$BUILD" "$@"
