#!/usr/bin/env bash
# Builds and runs every test of both presets: native (ASan/UBSan) and Windows under Wine + Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh || exit 1
source tools/xvfb.sh
{ [ -n "${DISPLAY:-}" ] && velmora_xvfb_alive "$DISPLAY"; } || velmora_xvfb_start || { echo "test: no X display"; exit 1; }
# Objects compiled in another clone are reused: paths are hashed relative to the clone.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
jobs=$(nproc)
status=0
for preset in native windows; do
  echo "=== preset $preset ==="
  if cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; then
    if [ "$preset" = windows ]; then
      # Make the prefix before ctest starts programs side by side.
      export WINEPREFIX=$PWD/build/windows/wineprefix
      tools/wine-prefix.sh "$WINEPREFIX" || status=1
    fi
    ctest --preset "$preset" || status=1
  else
    echo "test: build of preset $preset failed"
    status=1
  fi
done
exit $status
