#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test, preset by preset (CMakePresets.json): as
# released (the unit tests, the windows offscreen and under a real X server,
# the Debian package), the page (the engine as WebAssembly against the
# release build, and the page in chromium), under AddressSanitizer with
# UndefinedBehaviorSanitizer (and a short run of every fuzz target), and
# under ThreadSanitizer. `ctest --preset NAME -L LABEL` runs one kind alone:
# unit, window, package, page or fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
for preset in release web asan tsan; do
  [ "$preset" = web ] && scripts/web.sh --prepare
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
