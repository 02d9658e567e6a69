#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The drawings of plot_bench through a plotter tool's own optimiser, for
# comparison: npm's optimize-paths (the reordering and merging a popular
# plotter driver uses), given the drawing's whole path, each line a path of
# its own, then `reorder` and `merge` (tolerance 0.5), under node. Prints its
# time, the paths it leaves, their length drawn and their pen-up travel from
# (0, 0), as plot_bench measures ours, then plot_bench's own table.
#
# A tool for this comparison only, never a dependency of the program: it is
# fetched from the npm registry into a temporary folder, which needs the
# network. Usage: bench/plot_compare.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
render=$build/fractal-render
[ -x "$render" ] && [ -x "$build/bench/plot_bench" ] || { echo "build $render and $build/bench/plot_bench first" >&2; exit 1; }
command -v node >/dev/null && command -v npm >/dev/null || { echo "node and npm are needed for the comparison" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
npm install --silent --prefix "$work" optimize-paths@1.2.2 >/dev/null

cat >"$work/optimise.js" <<'JS'
// Each line of a path ("x y" a line, the pen's start first) a path of its
// own; reorder, then merge, timed; the paths left and their pen-up travel.
const fs = require('fs');
const { reorder, merge } = require('optimize-paths');
const numbers = fs.readFileSync(process.argv[2], 'utf8').trim().split(/\s+/).map(Number);
const paths = [];
for (let i = 2; i + 1 < numbers.length; i += 2)
  paths.push([{ x: numbers[i - 2], y: numbers[i - 1] }, { x: numbers[i], y: numbers[i + 1] }]);
const start = process.hrtime.bigint();
const done = merge(reorder(paths), 0.5);
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
let travel = 0, down = 0, pen = { x: 0, y: 0 };
for (const p of done) {
  travel += Math.hypot(p[0].x - pen.x, p[0].y - pen.y);
  for (let i = 1; i < p.length; ++i) down += Math.hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  pen = p[p.length - 1];
}
// On A4 with 10 mm margins, as plot_bench times ours: 25 mm/s down, 75 mm/s
// up, 0.3 s a lift.
const [w, h] = [Number(process.argv[3]), Number(process.argv[4])];
const fit = (pw, ph) => Math.min((pw - 20) / w, (ph - 20) / h);
const mm = Math.max(fit(297, 210), fit(210, 297));
const minutes = (down * mm / 25 + travel * mm / 75 + 0.3 * done.length) / 60;
console.log(`${paths.length} | ${done.length} | ${down.toFixed(0)} | ${travel.toFixed(0)} | ${minutes.toFixed(1)} min | ${seconds.toFixed(3)}`);
JS

sixty=$(printf 'F%.0s' $(seq 60))
drawings=()
for p in 0 1 2 3 4 5 6 7; do drawings+=("preset $p|--preset $p"); done
for p in 0 1 2 3 4 5 6 7; do drawings+=("preset $p, 9 iterations|--preset $p --iterations 9"); done
drawings+=("60 F, 9 iterations|--preset 7 --word $sixty --iterations 9")
drawings+=("preset 2, 9 iterations, zoomed 64x at (330, 260)|--preset 2 --iterations 9 --view 64,-20802,-16389")
drawings+=("preset 6, 9 iterations, 1600x1200|--preset 6 --iterations 9 --size 1600x1200")

echo "optimize-paths 1.2.2 (reorder, then merge), given each drawing's whole path:"
echo
echo "| drawing | lines given | paths left | pen-down | pen-up travel | A4 time | time (s) |"
echo "|---|---|---|---|---|---|---|"
for entry in "${drawings[@]}"; do
  name=${entry%%|*}
  args=${entry#*|}
  # A path too large to write is left out, as it would be for the tool.
  # shellcheck disable=SC2086
  if "$render" $args --max-size 200M -f path -o "$work/path.txt" 2>"$work/error"; then
    size=636x503
    [[ $args =~ --size\ ([0-9]+x[0-9]+) ]] && size=${BASH_REMATCH[1]}
    echo "| $name | $(node --max-old-space-size=8000 "$work/optimise.js" "$work/path.txt" "${size%x*}" "${size#*x}") |"
  else
    echo "| $name | (not given: $(tr -d '\n' <"$work/error" | sed 's/^fractal-render: //')) | | | | | |"
  fi
done
echo
echo "ours (bench/plot_bench):"
echo
"$build/bench/plot_bench"
