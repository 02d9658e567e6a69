#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test three times: as released (and then checks the
# engine built as WebAssembly and the page over it in chromium against it,
# the windows under a real X server, with and without a window manager, and
# builds and checks the Debian package), under AddressSanitizer with
# UndefinedBehaviorSanitizer (followed by a short run of every fuzz target),
# and under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# A Release build has Debian's hardening flags of itself; the package is made from it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
# The engine as WebAssembly draws the native pictures, pixel for pixel.
scripts/web.sh build-web
node --no-experimental-fetch tests/web/raster_test.cjs build-web build/fractal-render
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/page_test.cjs build-web build/fractal-render
(unset QT_QPA_PLATFORM; scripts/window_check.sh build)
scripts/package.sh build

run_sanitized() {  # folder, sanitizers
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DFRACTAL_SANITIZE="$2" -DFRACTAL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$1" -j"$jobs"
  (cd "$1" && ctest --output-on-failure -j"$jobs")
}
run_sanitized build-asan address,undefined
scripts/fuzz.sh 20  # a short fuzzing run of each target, under the same sanitizers
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp" run_sanitized build-tsan thread
