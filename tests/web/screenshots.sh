#!/usr/bin/env bash
# Serves build-web/site/ on the loopback and runs screenshots.js against it
# in headless Chromium. puppeteer-core is installed, once, outside the tree.
#   tests/web/screenshots.sh [OUTPUT-FOLDER]   (default build-web/screenshots)
# Exits 0 when every check passed, 1 when one failed, 77 when puppeteer-core
# could not be installed (the test did not run).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(realpath -m "${1:-$root/build-web/screenshots}")
node_dir=${XDG_CACHE_HOME:-$HOME/.cache}/nimbrel-web/node
# npm comes with a node from nodesource; Debian's node needs Debian's npm,
# which must not replace another node's.
if ! command -v npm > /dev/null; then
  apt-get install -y --no-install-recommends npm >&2 || {
    apt-get update >&2 && apt-get install -y --no-install-recommends npm >&2
  }
fi
# One version, so that every machine drives Chromium the same way.
puppeteer=puppeteer-core@24.43.1
installed=$(node -p "require('$node_dir/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
if [ "puppeteer-core@$installed" != "$puppeteer" ]; then
  mkdir -p "$node_dir"
  # Exit 77 (skipped, not failed) where the registry cannot be reached.
  (cd "$node_dir" && npm install --no-audit --no-fund --no-save "$puppeteer" >&2) || {
    echo "screenshots.sh: cannot install $puppeteer from the npm registry: the browser test did not run" >&2
    exit 77
  }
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
