#!/usr/bin/env bash
# Builds the tree in ${TESSALY_BUILD_DIR:-build} with ccache, optimized with
# debug information (${TESSALY_BUILD_TYPE:-RelWithDebInfo}). CMake configures
# only when the build folder has no cache yet or was made for another build
# type; otherwise the build tool re-runs CMake by itself when a CMake file
# changed, so an unchanged tree starts building at once.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
TYPE="${TESSALY_BUILD_TYPE:-RelWithDebInfo}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
CACHE="$BUILD/CMakeCache.txt"
if [ ! -f "$CACHE" ] || [ ! -f "$BUILD/build.ninja" ] \
   || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$TYPE" "$CACHE"; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE"
fi
cmake --build "$BUILD" "$@"
