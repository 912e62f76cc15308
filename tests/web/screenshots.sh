#!/usr/bin/env bash
# Serves build-web/site/ on the loopback and runs screenshots.js, then the
# touch tour tour.js and the listen mode's run listen.js (a rendered guitar
# as the microphone), against it in headless Chromium. puppeteer-core is
# installed, once, outside the tree.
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
# A phone user's tour by touch, through the advert twice.
toured=0
NODE_PATH=$node_dir/node_modules node "$root/tests/web/tour.js" "http://127.0.0.1:$port/index.html" "$out" || toured=1
# Listen mode: a guitar run of the lesson's notes heard through a fake
# microphone. It exits 77 where the practice screen has no listen button.
listened=0
NODE_PATH=$node_dir/node_modules node "$root/tests/web/listen.js" "http://127.0.0.1:$port/index.html" "$out" ||
  listened=$?

# The page's menu and practice position against the native headless
# pictures of the same moments, by PSNR over the whole 1024x768 picture. The
# two renderers filter edges a little differently and the stars and the root
# target move between the two, which costs a few dB; a wrong picture costs
# far more. Measured here: menu 36.9-41.9 dB, practice 28.1 dB, the practice page
# against the native menu 6.9 dB.
native=${NIMBREL_NATIVE_BINARY:-$root/build/bin/nimbrel}
[ -x "$native" ] || native=$root/build-asan/bin/nimbrel
limit=24
work=$(mktemp -d)
printf '%s\n' 'wait 1500' 'expect-scene mainmenu' "screenshot $out/native-menu.png" \
  'open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7' 'wait 1500' 'expect-scene jamsession' \
  "screenshot $out/native-practice.png" quit > "$work/pictures.script"
"$native" --headless --data-dir "$work/docs" --script "$work/pictures.script" > /dev/null
rm -rf -- "$work"
psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 || true; }
verdict=0
for picture in menu practice practice-on-read; do
  db=$(psnr "$out/web-$picture.png" "$out/native-${picture%-on-read}.png")
  echo "screenshots.sh: $picture against the native picture: $db dB (at least $limit)" >&2
  awk -v db="$db" -v limit="$limit" 'BEGIN { exit !(db + 0 >= limit) }' || verdict=1
done
wrong=$(psnr "$out/web-practice.png" "$out/native-menu.png")
echo "screenshots.sh: a wrong picture (the practice page against the native menu): $wrong dB (below $limit)" >&2
awk -v db="$wrong" -v limit="$limit" 'BEGIN { exit !(db + 0 < limit) }' || verdict=1
[ "$toured" -eq 0 ] || verdict=1
case $listened in
  0) ;;
  77) echo "screenshots.sh: the listen mode's run was skipped (listen.js says why above)" >&2 ;;
  *) verdict=1 ;;
esac
exit "$verdict"
