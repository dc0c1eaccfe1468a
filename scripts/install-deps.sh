#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with.
# Idempotent: apt-get update runs only when a package is missing. Once every
# package was found installed, a stamp keyed on this script's content lets
# later runs skip the check (TESSALY_CHECK_DEPS=1 checks anyway).
set -euo pipefail

SELF="$(readlink -f "$0")"
STAMP_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/tessaly"
STAMP="$STAMP_DIR/install-deps-$(sha256sum "$SELF" | cut -c1-16)"
if [ -z "${TESSALY_CHECK_DEPS:-}" ] && [ "${1:-}" != "--bench" ] && [ -f "$STAMP" ]; then
  exit 0
fi

PACKAGES=(
  # build
  cmake ninja-build ccache g++ bison python3
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql
  libqt6sql6-mysql libqt6sql6-ibase libqt6sql6-odbc
  libqscintilla2-qt6-dev qt6-webengine-dev libxslt1-dev pkg-config libpcre2-dev
  # the window manager's word on frames, read beside Qt on X
  libxcb1-dev
  # PHP: embedded engine, syntax checks, debugger
  php8.2-cli php8.2-cgi libphp8.2-embed php8.2-dev php-xdebug
  # database extensions of PHP for the data explorer's servers
  php8.2-mysql php8.2-pgsql php8.2-sqlite3
  # SOAP for the component library's Service
  php8.2-soap
  # local web server and database peers of the tests
  apache2 libapache2-mod-php8.2 postgresql-15
  # real PHP source that the editor benchmark (bench/) joins into large files
  php-pear smarty3 php-htmlpurifier libphp-adodb php-getid3
  # runs the generated JavaScript proxies in the proxy generator's tests
  nodejs
  # real PHP the formatter's corpus test and benchmark read in place
  libphp-adodb php-getid3 php-htmlpurifier php-pear smarty3 php-geshi
  # the Tools wizards: string extraction and catalogs, API documentation
  gettext doxygen
  # the XHTML DTD the HTML designer reads its attribute lists from
  w3c-sgml-lib
  # headless runs and fonts
  xvfb xauth fonts-dejavu-core
  # the X-server test set (tests/xserver): its window manager, and the X
  # libraries its input (the test extension) and window reading use
  openbox libx11-dev libxtst-dev
)

# The benchmarks in bench/ (not run by the tests) compare the IDE with a peer
# program on an X server: install-deps.sh --bench adds what they need.
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(geany libx11-dev libxdamage-dev)
fi

write_stamp() {
  mkdir -p "$STAMP_DIR" 2>/dev/null && rm -f "$STAMP_DIR"/install-deps-* && touch "$STAMP" || true
}

# One query for all packages.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "ii" ]; then
    installed["$name"]=1
  fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  write_stamp
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}"
write_stamp
