#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# engine_bench's drawings natively and as WebAssembly in chromium, in one
# run: builds what it needs (Release, the page, the browser driver) first.
# Usage: bench/web_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target engine_bench >/dev/null
scripts/web.sh >/dev/null
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node bench/web_bench.cjs build-web/page bench/web_drawings.tsv build/bench/engine_bench
