#!/usr/bin/env bash
# Builds the Windows program and runs velmora.exe under Wine.
#
#   tools/run.sh [--demo]
#
# With a display (DISPLAY answers), the program runs there. Without one it runs on a private Xvfb
# display: once it has started, its panel is shown, a screenshot of the screen is saved and its
# path printed with the data folder's, and the program runs until Ctrl+C, which ends it through its
# tray menu (a clean exit).
# --demo: a fresh portable copy (build/windows/demo) whose data folder is filled with a few cards
# of each kind (texts, web pages, a picture, files), copied by another program as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=false
for argument in "$@"; do
  case $argument in
    --demo) demo=true ;;
    *) echo "usage: tools/run.sh [--demo]" >&2; exit 64 ;;
  esac
done

tools/install-deps.sh
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
cmake --preset windows >/dev/null
# The program as installed (with the shipped UI program and its assets) and the helper only, not
# the test programs.
cmake --build --preset windows -j "$(nproc)" \
  --target velmora velmora_app velmora_assets velmora_icon_font velmora_run_helper
build=$PWD/build/windows
exe=$build/out/velmora.exe
helper=$build/tools/run-helper.exe
export VELMORA_BINARY_DIR=$build WINEPREFIX=$build/wineprefix WINEARCH=win64
# Quiet: no debug channels, and no hint from the wine wrapper that a 32-bit Wine is missing.
export WINEDEBUG=${WINEDEBUG:--all}

source tools/xvfb.sh
own_display=false
if [ -z "${DISPLAY:-}" ] || ! velmora_xvfb_alive "$DISPLAY"; then
  velmora_xvfb_start
  own_display=true
fi
tools/wine-prefix.sh "$WINEPREFIX"

if $demo; then
  copy=$build/demo
  rm -rf "$copy"
  mkdir -p "$copy/user.data"
  cp "$build/out/velmora.exe" "$build/out/common.dll" "$build/out/engine.dll" "$copy/"
  cp -r "$build/out/data" "$copy/data"
  # Past the first run: the panel shows at once instead of the guide.
  : >"$copy/user.data/.flag"
  exe=$copy/velmora.exe
fi
winexe=$(winepath -w "$exe" 2>/dev/null)
helper_run() { wine "$helper" "$1" "$winexe" "${@:2}" </dev/null; }

# Its own session: a Ctrl+C in this terminal reaches this script, which ends the program cleanly.
setsid tools/wine-run.sh "$exe" </dev/null &
program=$!
stop() {
  trap - INT TERM
  echo
  echo "run: ending velmora.exe"
  helper_run exit >/dev/null || true
  wait "$program" 2>/dev/null || true
  exit 0
}
trap stop INT TERM

if $demo; then
  helper_run demo "$(winepath -w "$build/demo/files")"
fi
data=$(helper_run data | tr -d '\r')
if $own_display; then
  helper_run show || true
  shot=$build/screenshot.png
  # The X screen can lag behind what Wine drew: wait (up to 30 s) for the panel's strip at the
  # bottom to be on it.
  for _ in $(seq 1 30); do
    import -display "$DISPLAY" -window root "$shot"
    bright=$(convert "$shot" -gravity south -crop 100%x10%+0+0 -format '%[fx:mean>0.3]' info:)
    [ "$bright" = 1 ] && break
    sleep 1
  done
  echo "run: screenshot of the screen: $shot"
fi
echo "run: data folder: $(winepath -u "$data" 2>/dev/null || echo "$data")"
echo "run: velmora.exe is running; Ctrl+C ends it"
wait "$program" || true
