#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the page (the preset "web": the engine compiled to WebAssembly with
# Debian's emscripten, beside the page's static files) into build-web/page,
# and copies it into FOLDER when one is given. With --serve, then serves it
# on localhost for trying it. --prepare only readies what the build needs.
# Usage: scripts/web.sh [--prepare | --serve] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=build
case "${1:-}" in --serve | --prepare) mode=${1#--}; shift ;; esac

# emscripten, and librsvg for the page's icons.
missing=()
command -v em++ >/dev/null || missing+=(emscripten)
command -v rsvg-convert >/dev/null || missing+=(librsvg2-bin)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# emscripten's cache beside the build folder, not served with the page: the
# system's is not writable by users. Seeded from Debian's prebuilt one.
cache=$PWD/build-web.emcache
mkdir -p "$cache"
[ -d /usr/share/emscripten/cache ] && [ ! -e "$cache/sysroot" ] && cp -r /usr/share/emscripten/cache/. "$cache/" 2>/dev/null || true
[ "$mode" = prepare ] && exit 0

cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
page=$PWD/build-web/page
if [ -n "${1:-}" ]; then
  mkdir -p "$1"
  cp -r "$page"/. "$1"/
  page=$(cd "$1" && pwd)
fi
echo "built $page"

if [ "$mode" = serve ]; then
  echo "serving $page on http://127.0.0.1:8080/ (Ctrl+C ends)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$page"
fi
