#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lighthouse's four scores for the page, on a desktop and on a phone, with
# Debian's chromium, and every audit below full marks: builds the page, and
# takes Lighthouse from npm (bench/lighthouse/package.json) the first time.
# Scores that count time vary with the machine's load: a measure, not a test.
# Usage: bench/lighthouse.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh >/dev/null
[ -x bench/lighthouse/node_modules/.bin/lighthouse ] ||
  (cd bench/lighthouse && npm install --no-audit --no-fund --loglevel=error)  # a dependency asks for "latest", which npm ci refuses
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page >/dev/null 2>&1 &
server=$!
reports=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$reports"' EXIT
sleep 0.5
for form in desktop mobile; do
  preset=()
  [ $form = desktop ] && preset=(--preset=desktop)
  CHROME_PATH=/usr/bin/chromium bench/lighthouse/node_modules/.bin/lighthouse "http://127.0.0.1:$port/index.html" \
    "${preset[@]}" --chrome-flags="--headless=new --no-sandbox --disable-gpu" --output=json \
    --output-path="$reports/$form.json" --quiet
  python3 - "$form" "$reports/$form.json" <<'PY'
import json, sys
form, report = sys.argv[1], json.load(open(sys.argv[2]))
print(form + ": " + ", ".join(f"{c['title']} {round(100 * c['score'])}" for c in report["categories"].values()))
for category in report["categories"].values():
    for ref in category["auditRefs"]:
        audit = report["audits"][ref["id"]]
        if ref["weight"] > 0 and audit["score"] is not None and audit["score"] < 1:
            print(f"  {category['title']}: {audit['title']} ({round(100 * audit['score'])}) {audit.get('displayValue', '')}")
PY
done
