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
# Wine waits up to 2 s for a window manager on every show and hide of a managed window; on a
# display without one (Xvfb) nothing answers, so the windows are made unmanaged there. The setting
# is written (through the running server) only when the display's kind changes.
managed=N
if [ -n "${DISPLAY:-}" ] &&
  xprop -display "$DISPLAY" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  managed=Y
fi
if [ "$(cat "$prefix/.velmora-managed" 2>/dev/null)" != "$managed" ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$managed" /f \
    </dev/null >/dev/null 2>&1 9>&-
  echo "$managed" >"$prefix/.velmora-managed"
fi
