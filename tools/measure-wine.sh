#!/usr/bin/env bash
# Memory and latency of the real velmora.exe under Wine, printed (a measurement, not a test):
# cold start to the tray icon, open-close hotkey to the panel's first frame on the screen,
# resident memory after start, after the first show and after 50 show/hide cycles, and CPU time
# over 60 idle seconds. Takes about two minutes. Export VELMORA_XVFB_DISPLAY for a screen of
# your own; the panel is measured on it while nothing else runs there. With --first-show it
# stops after the first show and hide; VELMORA_TRACE_FILE=Z:\path names a file for the
# timestamped steps of every show (engine/include/velmora/engine/trace.h).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${VELMORA_JOBS:-4}" --target velmora_measure
export VELMORA_BINARY_DIR=$PWD/build/windows
exec tools/wine-run.sh build/windows/out/probe/velmora_measure.exe "$@"
