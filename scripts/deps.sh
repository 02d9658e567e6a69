#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(g++ cmake make pkg-config zlib1g-dev libgtest-dev qt6-base-dev qt6-l10n-tools libgl-dev libxcb1-dev
          fontconfig fonts-dejavu-core fonts-liberation qt6-translations-l10n
          dpkg-dev lintian appstream desktop-file-utils clang libclang-rt-dev
          xvfb openbox xdotool x11-utils librsvg2-bin emscripten chromium acl)

# The page's tests drive chromium from Node.js with npm packages: Debian's
# npm where the machine has none of its own.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
