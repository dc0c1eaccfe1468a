#!/usr/bin/env bash
# Copies the benchmark corpus (corpus.txt: real PHP from Debian's PHP
# packages) into a folder, installing the packages first when they are
# missing. The corpus is never committed.
#   bench/fetch_corpus.sh [FOLDER]     (default: build/bench-corpus)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/.." && pwd)"
OUT="${1:-${TESSALY_BUILD_DIR:-$ROOT/build}/bench-corpus}"
LIST="$HERE/corpus.txt"

mapfile -t packages < <(grep -v '^#' "$LIST" | awk 'NF { print $1 }' | sort -u)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update >&2
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" >&2
fi

rm -rf "$OUT"
mkdir -p "$OUT"
grep -v '^#' "$LIST" | awk 'NF { print $2 }' | while read -r file; do
  # One flat folder; the path names the copy, so names never clash.
  name="${file#/usr/share/}"
  cp "$file" "$OUT/${name//\//__}"
done
echo "$OUT"
