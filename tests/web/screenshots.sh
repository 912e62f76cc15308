#!/usr/bin/env bash
# Serves build-web/site/ on the loopback and runs screenshots.js against it
# in headless Chromium. puppeteer-core is installed, once, outside the tree.
#   tests/web/screenshots.sh [OUTPUT-FOLDER]   (default build-web/screenshots)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(realpath -m "${1:-$root/build-web/screenshots}")
node_dir=${XDG_CACHE_HOME:-$HOME/.cache}/nimbrel-web/node
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund puppeteer-core >&2)
fi
[ -f "$root/build-web/site/index.html" ] || {
  echo "screenshots.sh: no site; run scripts/web.sh first" >&2
  exit 1
}
port=${NIMBREL_WEB_PORT:-8765}
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build-web/site" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  curl -fs -o /dev/null "http://127.0.0.1:$port/index.html" && break
  sleep 0.1
done
NODE_PATH=$node_dir/node_modules node "$root/tests/web/screenshots.js" "http://127.0.0.1:$port/index.html" "$out"
