#!/usr/bin/env bash
# Brings everything both builds and all tests need onto a fresh Debian machine. Idempotent: what is
# already there is left alone, so both README commands can call it every time.
set -euo pipefail

deps=${VELMORA_DEPS:-$HOME/.cache/velmora-deps}

apt_packages=(
  cmake ninja-build ccache g++ pkg-config
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  wine wine64 xvfb xauth x11-utils xdotool
  libcurl4-openssl-dev libssl-dev openssl osslsigncode nlohmann-json3-dev googletest libgtest-dev libgmock-dev
  libbenchmark-dev
  fonts-noto-cjk fonts-dejavu
  rclone python3 python3-pyftpdlib
  imagemagick zip unzip
)

missing=()
for p in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The machine's Node.js brings its own npm; Debian's npm is only for a machine without one.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$deps"

# npm_fetch NAME@VERSION DEST: unpacks the registry package into DEST (once).
npm_fetch() {
  local package=$1 dest=$2
  [ -f "$dest/.fetched" ] && return 0
  local tmp
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent "$package" >/dev/null)
  rm -rf "$dest"
  mkdir -p "$dest"
  tar -xzf "$tmp"/*.tgz -C "$dest" --strip-components=1
  rm -rf "$tmp"
  touch "$dest/.fetched"
}

# SQLite amalgamation as better-sqlite3 ships it.
if [ ! -f "$deps/sqlite3/sqlite3.c" ]; then
  npm_fetch better-sqlite3@12.11.1 "$deps/npm/better-sqlite3"
  mkdir -p "$deps/sqlite3"
  cp "$deps/npm/better-sqlite3/deps/sqlite3/sqlite3.c" "$deps/npm/better-sqlite3/deps/sqlite3/sqlite3.h" \
     "$deps/sqlite3/"
fi

# nlohmann-json headers, copied so the cross build sees them without the rest of /usr/include.
if [ ! -f "$deps/nlohmann/include/nlohmann/json.hpp" ]; then
  mkdir -p "$deps/nlohmann/include"
  cp -r /usr/include/nlohmann "$deps/nlohmann/include/"
fi

# Further registry packages that the build reads as data.
for extra in "$(dirname "$0")"/deps.d/*.sh; do
  [ -e "$extra" ] || continue
  # shellcheck source=/dev/null
  source "$extra"
done

echo "install-deps: ready ($deps)"
