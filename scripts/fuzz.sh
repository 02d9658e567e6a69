#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for the given number of seconds
# (default 20). The corpus grows in build-fuzz/corpus/, seeded from
# fuzz/corpus/; a failing input is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scripts/deps.sh

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRACTAL_BUILD_FUZZ=ON \
  -DFRACTAL_SANITIZE=address,undefined -DFRACTAL_BUILD_UI=OFF -DFRACTAL_BUILD_TESTS=OFF \
  -DFRACTAL_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"

mkdir -p build-fuzz/artifacts
for target in convert draw line; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  cp -n fuzz/corpus/$target/* "$corpus"/
  log=build-fuzz/fuzz_$target.log
  if ! build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix=build-fuzz/artifacts/$target- "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz.sh: fuzz_$target failed; the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
  echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
done
