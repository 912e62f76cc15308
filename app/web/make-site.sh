#!/usr/bin/env bash
# Makes the built web app an installable, offline site: adds the manifest and
# its icons (from assets/app-icon.svg), links them from the page, and writes
# the service worker with the site's files and a cache name taken from their
# contents, so that a new build replaces the old one in the browser's cache.
#   app/web/make-site.sh SITE_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
site=${1:?usage: make-site.sh SITE_DIR}
[ -f "$site/index.html" ] || { echo "make-site: no index.html in $site" >&2; exit 1; }

cp "$here/manifest.webmanifest" "$site/"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$root/assets/app-icon.svg" -o "$site/icon-$size.png"
done

# The page names the manifest and icons and registers the worker, once each.
inject() {  # MARKER HTML: puts HTML before </head> unless the page holds MARKER
  grep -qF -- "$1" "$site/index.html" && return 0
  python3 - "$site/index.html" "$2" <<'PY'
import sys
path, links = sys.argv[1], sys.argv[2]
page = open(path, encoding="utf-8").read()
if "</head>" not in page:
    sys.exit("make-site: index.html has no </head>")
open(path, "w", encoding="utf-8").write(page.replace("</head>", links + "</head>", 1))
PY
}
inject 'rel="manifest"' '<link rel="manifest" href="manifest.webmanifest">'
inject 'name="theme-color"' '<meta name="theme-color" content="#1d110a">'
inject 'rel="icon"' '<link rel="icon" href="icon-192.png"><link rel="apple-touch-icon" href="icon-192.png">'
# The worker caches the whole site as it installs, so it is registered once
# the page has loaded its own files, not while the first frame waits.
inject 'service-worker.js' "<script>if ('serviceWorker' in navigator) window.addEventListener('engine-files-loaded', function() { navigator.serviceWorker.register('service-worker.js'); }, {once: true});</script>"

# Every file of the site but the worker itself, and the site's address.
mapfile -t files < <(cd "$site" && find . -type f ! -name service-worker.js -printf '%P\n' | LC_ALL=C sort)
version=$(cd "$site" && cat -- "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '%s\n' "${files[@]}" | python3 -c 'import json,sys; print(json.dumps(["./"] + ["./" + l.strip() for l in sys.stdin if l.strip()]))')
python3 - "$here/service-worker.js" "$site/service-worker.js" "$version" "$list" <<'PY'
import sys
source, target, version, files = sys.argv[1:5]
text = open(source, encoding="utf-8").read().replace("@SITE_VERSION@", version).replace("@SITE_FILES@", files)
open(target, "w", encoding="utf-8").write(text)
PY
echo "make-site: $site is installable and works offline (cache nimbrel-$version, ${#files[@]} files)"
