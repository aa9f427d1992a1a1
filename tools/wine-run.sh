#!/usr/bin/env bash
# Runs one Windows program under Wine: the windows preset's cross-compiling emulator, so ctest and
# tools/run.sh start test programs and velmora.exe through it.
#
# One Wine prefix per build folder (VELMORA_BINARY_DIR, else the program's folder), created once
# under a lock because ctest starts several programs at a time. An X display is needed for windows:
# when DISPLAY is unset or answers nothing, an Xvfb server is started and kept for later runs.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prog=${1:?usage: wine-run.sh program.exe [args...]}

build=${VELMORA_BINARY_DIR:-$(cd "$(dirname "$prog")" && pwd)}
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts: nothing of ours needs them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

source "$here/xvfb.sh"
if [ -z "${DISPLAY:-}" ] || ! velmora_xvfb_alive "$DISPLAY"; then
  velmora_xvfb_start || exit 97
fi

"$here/wine-prefix.sh" "$WINEPREFIX" || exit 98
exec wine "$@"
