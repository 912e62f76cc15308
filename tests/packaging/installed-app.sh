#!/usr/bin/env bash
# Installs Nimbrel into a scratch root and checks it as a desktop would see
# it, then runs the installed binary headless through the menu to the
# practice screen, with its data in a scratch folder.
#
#   installed-app.sh --install BUILD_DIR   cmake --install BUILD_DIR --prefix ROOT/usr
#   installed-app.sh --deb PACKAGE.deb     unpacks the package into ROOT (dpkg -x)
#
# Exits non-zero, naming what is wrong, when a check fails.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mode=${1:?usage: installed-app.sh --install BUILD_DIR | --deb PACKAGE.deb}
source_path=$(realpath "${2:?usage: installed-app.sh --install BUILD_DIR | --deb PACKAGE.deb}")
id=com.harrowmark.nimbrel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
failures=0
fail() { echo "installed-app: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "installed-app: ok: $*"; }

case $mode in
  --install) cmake --install "$source_path" --prefix "$root/usr" > "$work/install.log" ;;
  --deb)
    dpkg-deb -x "$source_path" "$root"
    depends=$(dpkg-deb -f "$source_path" Depends)
    echo "installed-app: Depends: $depends"
    # What the binary links, as dpkg-shlibdeps found it, and the libraries
    # it opens itself.
    names=$(tr ',' '\n' <<< "$depends" | awk '{ print $1 }')
    for package in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libvorbisfile3 \
      libsoundtouch1 libpugixml1v5 libpng16-16 libstdc++6 libmpv2 libfftw3-single3 fonts-dejavu-core fonts-comfortaa; do
      grep -qxF "$package" <<< "$names" || fail "no dependency on $package"
    done
    [ "$failures" = 0 ] && pass "the package depends on what the binary links and opens, and on the fonts"
    ;;
  *) echo "usage: installed-app.sh --install BUILD_DIR | --deb PACKAGE.deb" >&2; exit 2 ;;
esac
usr=$root/usr
share=$usr/share

# ---------------------------------------------------------------- the files
[ -x "$usr/bin/nimbrel" ] && pass "usr/bin/nimbrel" || fail "no executable usr/bin/nimbrel"
for path in nimbrel/sessions/index.txt nimbrel/fonts/DejaVuSans.ttf nimbrel/audio/backing_c_major.ogg \
  nimbrel/samples/Guitar/index.txt nimbrel/images nimbrel/help nimbrel/videos nimbrel/themes/theme_2 \
  applications/$id.desktop metainfo/$id.metainfo.xml icons/hicolor/scalable/apps/$id.svg doc/nimbrel/copyright \
  doc/nimbrel/changelog.gz man/man1/nimbrel.1.gz; do
  [ -e "$share/$path" ] || fail "no usr/share/$path"
done
# The fonts are the system's, linked.
for font in Comfortaa-Bold DejaVuSans DejaVuSans-Bold; do
  link=$share/nimbrel/fonts/$font.ttf
  target=$(readlink "$link" || true)
  case $target in
    /usr/share/fonts/*.ttf) [ -f "$target" ] || fail "$font.ttf links to $target, which is missing" ;;
    *) fail "$font.ttf is not a link to a system font" ;;
  esac
done
zcat "$share/man/man1/nimbrel.1.gz" | grep -q '^\.TH NIMBREL 1' || fail "the manual page is not nimbrel(1)"
before=$failures
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$icon" ]; then fail "no ${size}x${size} icon"; continue; fi
  measured=$(file -b "$icon" | grep -o '[0-9]* x [0-9]*' | tr -d ' ')
  [ "$measured" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $measured"
done
[ "$failures" = "$before" ] && pass "icons at 16 to 512 pixels"

# ---------------------------------------------------------------- desktop entry and metainfo
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" && pass "desktop-file-validate" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" && pass "appstreamcli validate" || fail "appstreamcli validate $metainfo"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = nimbrel ] || fail "the entry runs \"$(entry Exec)\", not nimbrel"
[ "$(entry Icon)" = "$id" ] || fail "the entry's icon is \"$(entry Icon)\", not $id"
[ "$(entry StartupWMClass)" = "$id" ] || fail "the entry's window class is \"$(entry StartupWMClass)\""
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "the metainfo has no GPL-3.0-or-later licence"
grep -q "<screenshot type=\"default\">" "$metainfo" || fail "the metainfo has no screenshot"
version=$("$usr/bin/nimbrel" --version | awk '{ print $2 }')
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, the binary is $version"

# ---------------------------------------------------------------- running it
# The installed binary, started from elsewhere with nothing of the build
# around, goes from the menu through the advert to the practice screen.
run_to_practice() {  # ROOT NAME
  local run_root=$1 name=$2
  local data=$work/$name-data home=$work/$name-home
  mkdir -p "$home"
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    "$run_root/usr/bin/nimbrel" --headless --data-dir "$data" --script "$here/practice.script" \
    > "$work/$name.out" 2>&1) || { fail "$name: the run failed"; cat "$work/$name.out" >&2; return; }
  if ! grep -q '"scene": *"jamsession"' "$work/practice.json" 2>/dev/null; then
    fail "$name: the dump shows no practice screen"
    return
  fi
  grep -qF '"Fret 0 - Position 1 of 7"' "$work/practice.json" || fail "$name: not C major's first position"
  [ -s "$data/NimbrelPractice.db" ] || fail "$name: no practice record in the data folder"
  [ -z "$(ls -A "$home")" ] || fail "$name: wrote into HOME: $(ls -A "$home")"
  rm -f "$work/practice.json"
  pass "$name: the installed binary reached jamsession"
}
run_to_practice "$root" installed

# The tree is found relative to the binary, so a moved prefix runs as well.
mv "$root" "$work/moved"
run_to_practice "$work/moved" moved

# The binary without its tree says where it looked.
mkdir -p "$work/alone/bin"
cp "$work/moved/usr/bin/nimbrel" "$work/alone/bin/"
status=0
"$work/alone/bin/nimbrel" --headless --data-dir "$work/alone-data" > "$work/alone.out" 2>&1 || status=$?
expected="nimbrel: no resource tree: looked in $work/alone/resources and $work/alone/share/nimbrel"
if [ "$status" = 2 ] && grep -qxF "$expected" "$work/alone.out"; then
  pass "a binary without its tree exits 2 and says where it looked"
else
  fail "a binary without its tree: status $status, said: $(cat "$work/alone.out")"
fi

if [ "$failures" -gt 0 ]; then
  echo "installed-app: $failures checks failed" >&2
  exit 1
fi
echo "installed-app: every check passed"
