#!/usr/bin/env bash
# Prepares the Wine prefix given as $1 for a program start: creates it once, and makes sure its
# wineserver and Wine's own service processes are running, started with no inherited output.
# Otherwise the services would be started by the first test program and keep its output pipe open,
# and ctest would wait for that pipe long after the program has ended.
# Concurrent callers wait for each other on a lock.
set -u
prefix=${1:?usage: wine-prefix.sh PREFIX}
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/.velmora-ready" ]; then
  # Wine processes must not inherit the lock (the server lives on after wineboot).
  wineboot -i </dev/null >/dev/null 2>&1 9>&-
  wineserver -w 9>&-
  touch "$prefix/.velmora-ready"
fi
# Exit code 0: a new server was started (it stays a minute after its last client), so start the
# services now; 2: one is already running with them.
if wineserver -p 60 </dev/null >/dev/null 2>&1 9>&-; then
  wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
fi
