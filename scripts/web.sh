#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the page: the engine compiled to WebAssembly with Debian's
# emscripten, and the page's static files, into a folder (build-web unless
# given). With --serve, then serves that folder on localhost for trying it.
# Usage: scripts/web.sh [--serve] [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false
if [ "${1:-}" = "--serve" ]; then serve=true; shift; fi
out=${1:-build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if ! command -v em++ >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq emscripten >/dev/null
fi
# Debian's emcc finds its JavaScript parser only there.
export NODE_PATH=/usr/share/nodejs
# Its cache beside the build folder, not served with it: the system's is not
# writable by users.
export EM_CACHE="$out.emcache"
mkdir -p "$EM_CACHE"
[ -d /usr/share/emscripten/cache ] && [ ! -e "$EM_CACHE/sysroot" ] && cp -r /usr/share/emscripten/cache/. "$EM_CACHE/" 2>/dev/null || true

sources=(
  platform/canvas.cpp platform/far_line.cpp platform/convert.cpp
  engine/camera/projection.cpp engine/camera/sight_control.cpp engine/camera/sight_caption.cpp
  engine/walk/walk_program.cpp engine/walk/float_grid.cpp engine/walk/pass_tables.cpp
  engine/walk/walk_cursor.cpp engine/walk/move_block.cpp engine/walk/block_walk.cpp
  engine/jumps/subtree_summaries.cpp engine/jumps/real_paths.cpp engine/jumps/position_chain.cpp
  engine/jumps/jump_walk.cpp
  engine/curve/fractal.cpp engine/curve/drawing_bounds.cpp engine/curve/presets.cpp engine/curve/drawing_request.cpp
  export/path_writers.cpp export/vector_picture.cpp export/render_command.cpp
  export/drawing_paths.cpp
  platform/printable.cpp platform/progress_text.cpp
  web/engine_api.cpp
)
# IEEE single and double arithmetic as the native build does it: no
# multiply-add contracted, nothing reassociated.
version=$(sed -n 's/^project(fractal VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
em++ -std=c++17 -O2 -ffp-contract=off -fwasm-exceptions -I. -DFRACTAL_VERSION="\"$version\"" "${sources[@]}" \
  -sMODULARIZE=1 -sEXPORT_NAME=FractalEngine -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker,node \
  -sEXPORTED_FUNCTIONS=_fr_preset,_fr_draw,_fr_said,_fr_pixels,_fr_lines,_fr_total,_fr_export,_fr_exported,_fr_fit,_fr_fitted,_fr_sight_change,_fr_sight_zoom_at,_fr_sight_pan,_fr_sight_one_to_one,_fr_sight_turn_by,_fr_sight_axonometric,_fr_sight_drag,_fr_sight_turn_drag,_fr_sight_back,_fr_sight_forward,_fr_sight_reset,_fr_sight_open,_fr_sight,_fr_caption,_fr_command,_malloc,_free \
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,HEAPU8,HEAPU32,HEAPF64 \
  -o "$out/engine.js"
# The deflate the page packs its PNGs with, from the npm registry.
[ -d web/node_modules/pako ] || (cd web && npm ci --no-audit --no-fund --loglevel=error)
cp web/node_modules/pako/dist/pako_deflate.min.js "$out/"
cp web/index.html web/page.js web/worker.js web/page.css "$out/"
echo "built $out"

if $serve; then
  echo "serving $out on http://127.0.0.1:8080/ (Ctrl+C ends)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$out"
fi
