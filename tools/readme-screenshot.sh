#!/usr/bin/env bash
# Regenerates docs/panel.png, the README's picture of the panel: the Wine test of the shipped
# pages (host_real_pages_exe_test) runs the real velmora.exe with its data\app.so, has another
# program copy a text, and saves what the panel then shows on the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target host_real_pages_exe_test
source tools/xvfb.sh
{ [ -n "${DISPLAY:-}" ] && velmora_xvfb_alive "$DISPLAY"; } || velmora_xvfb_start
export WINEPREFIX=$PWD/build/windows/wineprefix
tools/wine-prefix.sh "$WINEPREFIX"
shot=build/windows/out/probe/test-output/real_panel_card.png
rm -f "$shot"
ctest --preset windows -R '^host_real_pages_exe_test$'
mkdir -p docs
# The PNG as the test saved it, without the encoder's metadata: the file changes only with the
# picture.
convert "$shot" -strip docs/panel.png
echo "readme-screenshot: docs/panel.png"
