#!/usr/bin/env bash
# Creates the Wine prefix given as $1 once; concurrent callers wait for the first one.
set -u
prefix=${1:?usage: wine-prefix.sh PREFIX}
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/.velmora-ready" ]; then
  # Wine processes must not inherit the lock (the server lives on after wineboot).
  wineboot -i >/dev/null 2>&1 9>&-
  wineserver -w 9>&-
  touch "$prefix/.velmora-ready"
fi
