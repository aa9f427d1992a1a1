#!/usr/bin/env bash
# Builds the Windows program and starts velmora.exe under Wine (an Xvfb display when none is set).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
exe=build/windows/out/velmora.exe
if [ ! -f "$exe" ]; then
  echo "run: velmora.exe is not built yet; the libraries and tests were built in build/windows"
  exit 0
fi
export VELMORA_BINARY_DIR=$PWD/build/windows
exec tools/wine-run.sh "$exe" "$@"
