#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a release build folder (default build/) and
# checks it: its contents, its metadata, its manual pages and lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

rm -f "$build"/fractal*.deb
(cd "$build" && cpack -G DEB >/dev/null)
app=$(ls "$build"/fractal_*.deb)
render=$(ls "$build"/fractal-render_*.deb)

has() {  # package, files
  local deb=$1 contents
  shift
  contents=$(dpkg-deb -c "$deb")
  for f in "$@"; do
    grep -q " \./$f\$" <<<"$contents" || { echo "package.sh: $deb lacks /$f" >&2; exit 1; }
  done
}
has "$render" usr/bin/fractal-render usr/share/man/man1/fractal-render.1.gz usr/share/doc/fractal-render/copyright
has "$app" usr/bin/fractal usr/share/applications/fractal.desktop usr/share/icons/hicolor/scalable/apps/fractal.svg \
    usr/share/metainfo/io.github.fractal_lsystem.Fractal.metainfo.xml usr/share/man/man1/fractal.1.gz \
    usr/share/doc/fractal/copyright
dpkg-deb -f "$app" Depends | grep -q libqt6widgets6 || { echo "package.sh: fractal lacks its Qt dependencies" >&2; exit 1; }
if dpkg-deb -f "$render" Depends | grep -q -i qt; then
  echo "package.sh: fractal-render depends on Qt" >&2
  exit 1
fi

# The manual page names every option that --help lists.
for option in $("$build"/fractal-render --help | grep -o -- '--[a-z]*' | sort -u); do
  gzip -dc "$build"/packaging/fractal-render.1.gz | grep -q -- "\\\\-\\\\-${option#--}" ||
    { echo "package.sh: fractal-render.1 lacks $option" >&2; exit 1; }
done

desktop-file-validate packaging/fractal.desktop
appstreamcli validate --no-net packaging/io.github.fractal_lsystem.Fractal.metainfo.xml >/dev/null
dpkg-deb -f "$app" Recommends | grep -q fractal-render || { echo "package.sh: fractal does not recommend fractal-render" >&2; exit 1; }
for deb in "$app" "$render"; do
  tmp=$(mktemp -d)
  dpkg-deb -x "$deb" "$tmp"
  for program in "$tmp"/usr/bin/*; do
    if readelf -S "$program" | grep -q '\.comment'; then
      echo "package.sh: $program keeps its .comment section" >&2
      exit 1
    fi
  done
  rm -rf "$tmp"
done
# Hardening tags are only informational to lintian: any of them fails here.
lintian_out=$(lintian -I --fail-on error,warning "$app" "$render" 2> >(grep -v 'root privileges' >&2))
echo "$lintian_out"
if grep -q 'hardening-' <<<"$lintian_out"; then
  echo "package.sh: a program is not hardened" >&2
  exit 1
fi
echo "package.sh: $app and $render checked"
