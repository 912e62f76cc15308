#!/usr/bin/env bash
# Cross-builds the web build's libraries for WebAssembly (emscripten, static)
# from Debian's source packages into one prefix, once. The prefix lives in a
# cache outside the tree, under a key made of the pinned versions
# (web-deps.versions), this script and the emscripten version; a later run
# with the same key only prints it.
#
#   scripts/web-deps.sh            build unless cached; the last line of
#                                  stdout is the prefix
#   scripts/web-deps.sh --prefix   print the prefix that would be used
#
# Settings: NIMBREL_WEB_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/nimbrel-web),
# NIMBREL_WEB_JOBS (make/ninja jobs per library, default nproc).
# Progress goes to stderr, each library's log to the cache. A lock keeps two
# runs from building at once; a prefix counts as built only once its stamp
# (.complete, written last) is there, so a killed run is redone.
#
# Sources come only from the Debian archive, through apt-get source with a
# private APT configuration (deb-src lines made from the machine's deb
# lines); the system's apt setup is not touched. emscripten's ports download
# from elsewhere and are never used.
set -euo pipefail

self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
here=$(dirname "$self")
pins_file=$here/web-deps.versions
cache=${NIMBREL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nimbrel-web}
jobs=${NIMBREL_WEB_JOBS:-$(nproc)}

say() { printf 'web-deps: %s\n' "$*" >&2; }
die() {
  say "$*"
  exit 1
}

# Pins, in file order.
declare -A pin=()
pin_names=()
while read -r name version rest; do
  case $name in '' | '#'*) continue ;; esac
  [ -n "$version" ] && [ -z "$rest" ] ||
    die "$pins_file: expected 'NAME VERSION', got '$name $version $rest'"
  pin[$name]=$version
  pin_names+=("$name")
done <"$pins_file"

# The upstream part of a Debian version: no epoch, revision or +dfsg.
upstream_version() {
  local v=${1#*:}
  v=${v%-*}
  v=${v%%+*}
  printf '%s\n' "${v%.dfsg}"
}

export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

# ---------------------------------------------------------------------------
# Recipes, one per library; each runs in a process of its own (see
# run_step) with the prefix in $prefix and a scratch folder in $build.

# A fresh copy of a library's unpacked source in the scratch folder.
source_copy() {
  local name=$1 from
  from=$(find "$cache/src/$(src_key "$name")" -mindepth 1 -maxdepth 1 -type d)
  rm -rf "${build:?}/$name"
  cp -a "$from" "$build/$name"
  printf '%s\n' "$build/$name"
}

# cmake_install NAME SOURCE-DIR [CMAKE-ARGS...]
cmake_install() {
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$build/$name-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE='-O2 -DNDEBUG' -DCMAKE_CXX_FLAGS_RELEASE='-O2 -DNDEBUG' \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$build/$name-build" -j "$jobs"
  cmake --install "$build/$name-build"
}

# The dfsg tarball lacks win32/, which zlib's CMake needs: its own configure.
recipe_zlib() {
  cd "$(source_copy zlib)"
  CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix"
  emmake make -j "$jobs" libz.a
  emmake make install
}

recipe_libpng1.6() {
  cmake_install libpng1.6 "$(source_copy libpng1.6)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

recipe_freetype() {
  cmake_install freetype "$(source_copy freetype)" \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}

# libogg's CMake cannot size types from a .js/.wasm pair: autotools.
recipe_libogg() {
  cd "$(source_copy libogg)"
  CFLAGS=-O2 emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static
  emmake make -j "$jobs"
  emmake make install
}

recipe_libvorbis() {
  cd "$(source_copy libvorbis)"
  CFLAGS=-O2 emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static \
    --with-ogg="$prefix" --disable-docs --disable-examples --disable-oggtest
  emmake make -j "$jobs"
  emmake make install
}

recipe_libsdl2() {
  cmake_install libsdl2 "$(source_copy libsdl2)" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

# SDL_image, SDL_ttf and SDL_mixer built static-only export NAME::NAME-static
# alone; SDL2 itself adds the plain name in that case, and so do we, so that
# the web build links the same targets as the desktop build.
add_plain_target() {
  local name=$1 extra=${2:-}
  cat >>"$prefix/lib/cmake/$name/${name}Config.cmake" <<EOF

# Added by Nimbrel's web-deps.sh: the plain target name for this static-only build.
if(TARGET $name::$name-static AND NOT TARGET $name::$name)
  add_library($name::$name INTERFACE IMPORTED)
  set_target_properties($name::$name PROPERTIES INTERFACE_LINK_LIBRARIES "$name::$name-static;SDL2::SDL2")
endif()
$extra
EOF
}

recipe_libsdl2-image() {
  cmake_install libsdl2-image "$(source_copy libsdl2-image)" \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
  add_plain_target SDL2_image
}

recipe_libsdl2-ttf() {
  cmake_install libsdl2-ttf "$(source_copy libsdl2-ttf)" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  # CMake's FindFreetype knows nothing of the zlib our static FreeType needs.
  add_plain_target SDL2_ttf 'find_dependency(ZLIB)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)'
}

recipe_libsdl2-mixer() {
  cmake_install libsdl2-mixer "$(source_copy libsdl2-mixer)" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF
  # Its vorbisfile module names libvorbisfile alone, which static linking
  # needs followed by libvorbis and libogg.
  sed -i 's|^set(vorbisfile_LINK_LIBRARIES "" |set(vorbisfile_LINK_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/../../libvorbis.a;${CMAKE_CURRENT_LIST_DIR}/../../libogg.a" |' \
    "$prefix/lib/cmake/SDL2_mixer/Findvorbisfile.cmake"
  grep -q 'libvorbis\.a' "$prefix/lib/cmake/SDL2_mixer/Findvorbisfile.cmake"
  add_plain_target SDL2_mixer
}

# SQLite's source package has no amalgamation: its own configure makes
# sqlite3.c on the host (with tclsh), which emcc then compiles.
recipe_sqlite3() {
  local src
  src=$(source_copy sqlite3)
  mkdir "$src/host"
  cd "$src/host"
  ../configure --disable-tcl
  make -j "$jobs" sqlite3.c
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c sqlite3.c -o sqlite3.o
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $(upstream_version "${pin[sqlite3]}")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

recipe_pugixml() {
  cmake_install pugixml "$(source_copy pugixml)" -DPUGIXML_BUILD_TESTS=OFF
}

# Float samples (the mixer's), no command-line tool, no OpenMP. Its CMake
# asks for -Ofast, which this emcc refuses: the -O2 of the others instead.
recipe_soundtouch() {
  local src
  src=$(source_copy soundtouch)
  sed -i 's/set(COMPILE_OPTIONS -Ofast)/set(COMPILE_OPTIONS)/' "$src/CMakeLists.txt"
  grep -q 'set(COMPILE_OPTIONS)' "$src/CMakeLists.txt"
  cmake_install soundtouch "$src" \
    -DINTEGER_SAMPLES=OFF -DOPENMP=OFF -DSOUNDSTRETCH=OFF -DSOUNDTOUCH_DLL=OFF
}

recipe_nlohmann-json3() {
  cmake_install nlohmann-json3 "$(source_copy nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# Single precision, as aubio uses it; no Fortran, threads or OpenMP.
recipe_fftw3() {
  cd "$(source_copy fftw3)"
  CFLAGS=-O2 emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static \
    --enable-float --disable-fortran --disable-threads --disable-openmp --disable-doc
  emmake make -j "$jobs"
  emmake make install
}

# aubio builds with a bundled waf that this Python no longer runs (Debian
# patches it): its library is plain C, compiled here file by file, as
# Debian configures it but for the readers: single precision, FFTW's single
# precision FFT (which takes windows of any size, as the note detector's
# are; aubio's own Ooura FFT takes powers of two only), WAV reading and
# writing only: no libav, sndfile, samplerate or jack. The config.h is what
# its waf writes for such a build.
recipe_aubio() {
  local src
  src=$(source_copy aubio)
  cd "$src"
  cat >src/config.h <<'EOF'
#define HAVE_STDLIB_H 1
#define HAVE_STDIO_H 1
#define HAVE_MATH_H 1
#define HAVE_STRING_H 1
#define HAVE_ERRNO_H 1
#define HAVE_LIMITS_H 1
#define HAVE_STDARG_H 1
#define HAVE_GETOPT_H 1
#define HAVE_UNISTD_H 1
#define HAVE_C99_VARARGS_MACROS 1
#define HAVE_FFTW3 1
#define HAVE_FFTW3F 1
#define HAVE_WAVREAD 1
#define HAVE_WAVWRITE 1
#define NDEBUG 1
EOF
  mkdir objects
  find src -name '*.c' | sort >objects/sources.txt
  [ "$(wc -l <objects/sources.txt)" -gt 50 ] || die "aubio: too few sources in src/"
  # shellcheck disable=SC2016
  prefix=$prefix xargs -P "$jobs" -I '{}' sh -c \
    'emcc -O2 -DHAVE_CONFIG_H -Isrc -I"$prefix/include" -c "$1" -o "objects/$(basename "$1" .c).o"' _ '{}' \
    <objects/sources.txt
  [ "$(find objects -name '*.o' | wc -l)" = "$(wc -l <objects/sources.txt)" ] || die "aubio: not every source compiled"
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include/aubio"
  emar rcs "$prefix/lib/libaubio.a" objects/*.o
  (cd src && find . -name '*.h' ! -name '*_priv.h' ! -name config.h -exec cp --parents {} "$prefix/include/aubio/" \;)
  cat >"$prefix/lib/pkgconfig/aubio.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: aubio
Description: a library for audio labelling
Version: $(upstream_version "${pin[aubio]}")
Requires: fftw3f
Libs: -L\${libdir} -laubio -lm
Cflags: -I\${includedir}
EOF
}

# ---------------------------------------------------------------------------
# Sources.

# A folder name for a pin (epochs' colons confuse make).
src_key() { printf '%s_%s\n' "$1" "${pin[$1]//:/_}"; }

# The private APT configuration: the machine's deb lines as deb-src lines,
# with lists and caches of its own.
apt_dir=$cache/apt
write_apt_config() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local f
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # deb822 stanzas whose Types have deb, as deb-src stanzas.
      awk '
        function flush() {
          if (n && deb && enabled) { print "Types: deb-src"; for (i = 1; i <= n; i++) print line[i]; print "" }
          n = 0; deb = 0; enabled = 1; types = 0
        }
        BEGIN { enabled = 1 }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (!types) line[++n] = $0; next }
        {
          field = tolower($0); sub(/:.*/, "", field); types = 0
          if (field == "types") { types = 1; if ($0 ~ /[: \t]deb([ \t]|$)/) deb = 1; next }
          if (field == "enabled" && tolower($0) ~ /:[ \t]*no/) enabled = 0
          line[++n] = $0
        }
        END { flush() }' "$f"
    done
  } >"$apt_dir/sources.list.d/deb-src.sources.new"
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
    done
  } >"$apt_dir/sources.list.new"
  [ -s "$apt_dir/sources.list.d/deb-src.sources.new" ] || [ -s "$apt_dir/sources.list.new" ] ||
    die "no deb lines in /etc/apt/sources.list or /etc/apt/sources.list.d/*.sources to make deb-src lines from"
  for f in "$apt_dir/sources.list.d/deb-src.sources" "$apt_dir/sources.list"; do
    if ! cmp -s "$f.new" "$f"; then
      mv "$f.new" "$f"
      rm -f "$apt_dir/lists/.updated" # different sources: the lists are stale
    else
      rm -f "$f.new"
    fi
  done
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "$(id -un)";
APT::Get::Only-Source "true";
Acquire::Languages "none";
EOF
}

apt_private() { APT_CONFIG=$apt_dir/apt.conf "$@"; }

update_lists() {
  say "reading the archive's source lists (private APT_CONFIG in $apt_dir)"
  lists_read_now=1
  if apt_private apt-get update -q </dev/null >"$apt_dir/update.log" 2>&1; then
    touch "$apt_dir/lists/.updated"
  else
    say "apt-get update had errors (log: $apt_dir/update.log):"
    tail -n 15 "$apt_dir/update.log" >&2
  fi
}

# Pins built from the upstream tarball alone, checked against the archive's
# signed lists like the rest. aubio's Debian tarball answered 404 here while
# its orig tarball fetched, and the patches its changelog names are for its
# waf, its wscript and its libav reader, none of which is built here.
declare -A upstream_only=([aubio]=1)

# Fetches and unpacks one pin into $cache/src/NAME_VERSION, marked done by
# .fetched; returns 1 when the archive does not have it.
fetch_one() {
  local name=$1 dir
  dir=$cache/src/$(src_key "$name")
  [ -f "$dir/.fetched" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir"
  local get=(apt-get source -q "$name=${pin[$name]}")
  if [ -n "${upstream_only[$name]:-}" ]; then
    get=(sh -c 'apt-get source -q --tar-only "$1" && tar -xf ./*.orig.tar.*' _ "$name=${pin[$name]}")
  fi
  if (cd "$dir" && apt_private "${get[@]}") </dev/null >"$dir.log" 2>&1; then
    rm -f "$dir"/*.tar.* # the unpacked tree is what is built
    touch "$dir/.fetched"
  else
    return 1
  fi
}

lists_read_now=0
fetch_sources() {
  write_apt_config
  [ -f "$apt_dir/lists/.updated" ] || update_lists
  local round name failed=()
  for round in 1 2; do
    failed=()
    local -A fetching=()
    for name in "${pin_names[@]}"; do
      fetch_one "$name" &
      fetching[$name]=$!
    done
    for name in "${pin_names[@]}"; do
      wait "${fetching[$name]}" || failed+=("$name")
    done
    [ ${#failed[@]} -eq 0 ] && return 0
    # Lists from an earlier run may be older than the archive: read them again.
    if [ "$round" = 2 ] || [ "$lists_read_now" = 1 ]; then
      break
    fi
    update_lists
  done
  for name in "${failed[@]}"; do
    say "pin $name=${pin[$name]} no longer fetches (log: $cache/src/$(src_key "$name").log):"
    grep -E '^(E|W):' "$cache/src/$(src_key "$name").log" | head -n 3 >&2 || true
    say "  versions the archive lists: $(apt_private apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ')"
  done
  die "change those pins in $pins_file"
}

# ---------------------------------------------------------------------------
# Building.

# run_step NAME: one recipe in a process of its own (so that errexit holds in
# it), logged to $build/logs/NAME.log; the log's tail is shown on failure.
# Once any step has failed, steps not yet started are skipped. Each recipe
# runs in a process group of its own, named in $build/running/, so that a
# stopped run can end it with everything it started (stop_build).
run_step() {
  local name=$1 log=$build/logs/$1.log start pid status=0
  [ -e "$build/failed" ] && return 1
  start=$SECONDS
  say "building $name ${pin[$name]}"
  setsid bash "$self" --recipe "$name" </dev/null >"$log" 2>&1 &
  pid=$!
  printf '%s\n' "$pid" >"$build/running/$name"
  wait "$pid" || status=$?
  rm -f "$build/running/$name"
  [ -e "$build/stopped" ] && return 1
  if [ $status = 0 ]; then
    say "built $name in $((SECONDS - start)) s"
  else
    touch "$build/failed"
    say "$name failed after $((SECONDS - start)) s; the end of $log:"
    tail -n 40 "$log" | sed 's/^/  | /' >&2
    return 1
  fi
}

# On INT or TERM: end the recipes running and their process groups; the
# prefix has no stamp, so the next run starts it over.
stop_build() {
  trap - INT TERM
  touch "$build/stopped"
  local f
  for f in "$build"/running/*; do
    [ -f "$f" ] && kill -TERM -- "-$(cat "$f")" 2>/dev/null || true
  done
  say "stopped; the unfinished prefix will be built again by the next run"
  exit 130
}

# side_by_side COMMAND...: runs each (word-split) command in the background;
# fails when any failed.
side_by_side() {
  local c pids=() status=0
  for c in "$@"; do
    # shellcheck disable=SC2086
    $c &
    pids+=($!)
  done
  for c in "${pids[@]}"; do
    wait "$c" || status=1
  done
  return $status
}

zlib_and_users() { run_step zlib && side_by_side "run_step libpng1.6" "run_step freetype"; }
ogg_and_vorbis() { run_step libogg && run_step libvorbis; }
fftw_and_aubio() { run_step fftw3 && run_step aubio; }

build_all() {
  # SDL2's configure is the long pole: it starts first.
  side_by_side "run_step libsdl2" zlib_and_users ogg_and_vorbis \
    "run_step sqlite3" "run_step pugixml" "run_step nlohmann-json3" "run_step soundtouch" fftw_and_aubio &&
    side_by_side "run_step libsdl2-image" "run_step libsdl2-ttf" "run_step libsdl2-mixer"
}

write_contents() {
  local name
  {
    echo "Nimbrel's web build libraries: WebAssembly, static, built by scripts/web-deps.sh"
    echo "from Debian source packages with $emscripten_version."
    echo
    printf '%-16s %-24s %s\n' "source package" "Debian version" "upstream"
    for name in "${pin_names[@]}"; do
      printf '%-16s %-24s %s\n' "$name" "${pin[$name]}" "$(upstream_version "${pin[$name]}")"
    done
    echo
    echo "CMake (emcmake cmake -DCMAKE_PREFIX_PATH=$prefix -DCMAKE_FIND_ROOT_PATH=$prefix):"
    echo "  SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer (each also NAME-static)"
    echo "  SQLite::SQLite3 pugixml::pugixml nlohmann_json::nlohmann_json PNG::PNG ZLIB::ZLIB Freetype::Freetype"
    echo "  libSoundTouch.a with its headers in include/soundtouch/ (find_library, find_path)"
    echo "  libaubio.a with its headers in include/aubio/, over libfftw3f.a (pkg-config aubio)"
    echo 'Links need -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE naming $autoResumeAudioContext and $dynCall (SDL2'"'"'s'
    echo "JavaScript uses them; scripts/web-deps-check/CMakeLists.txt shows how)."
    echo "pkg-config: PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
    echo "  (SDL_image, SDL_ttf and SDL_mixer write .pc files for shared builds only: use their CMake configs)"
    echo
    echo "Libraries (lib/):"
    (cd "$prefix/lib" && ls -1 ./*.a | sed 's|^\./|  |')
  } >"$prefix/nimbrel-web-deps.txt"
}

# ---------------------------------------------------------------------------

if [ "${1:-}" = --recipe ]; then
  # Internal: one recipe, in the environment run_step exported.
  "recipe_$2"
  exit 0
fi

case ${1:-} in
  '' | --prefix) ;;
  *) die "usage: web-deps.sh [--prefix]" ;;
esac

if [ "${1:-}" != --prefix ]; then
  bash "$here/install-deps.sh" --web-only >&2
fi
command -v emcc >/dev/null || die "emscripten is not installed (scripts/install-deps.sh --web installs it)"
emscripten_version=$(emcc --version | head -n 1)
key=$({
  cat "$pins_file" "$self"
  printf '%s\n' "$emscripten_version"
} | sha256sum | cut -c 1-12)
prefix=$cache/deps-$key
stamp=$prefix/.complete

if [ "${1:-}" = --prefix ] || [ -f "$stamp" ]; then
  [ "${1:-}" = --prefix ] || say "cached: $prefix"
  printf '%s\n' "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/lock"
if ! flock -n 9; then
  say "another run is building in $cache; waiting for it"
  flock 9
fi
if [ -f "$stamp" ]; then
  say "built by the other run: $prefix"
  printf '%s\n' "$prefix"
  exit 0
fi

started=$SECONDS
build=$cache/build-$key
# Whatever is here is from a run that did not finish: start over. Unfinished
# prefixes of other keys (older pins, killed runs) go too, with their
# scratch folders.
for old in "$cache"/deps-*; do
  [ -d "$old" ] && [ ! -f "$old/.complete" ] || continue
  rm -rf "$old" "$cache/build-${old##*/deps-}"
done
rm -rf "$prefix" "$build"
mkdir -p "$prefix" "$build/logs" "$build/running"
trap stop_build INT TERM
export prefix build cache jobs
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
unset PKG_CONFIG_PATH

say "fetching ${#pin_names[@]} source packages"
fetch_sources
say "sources ready after $((SECONDS - started)) s; building into $prefix"
build_all || die "the build failed; logs are in $build/logs"
write_contents
say "checking the prefix with a small program"
bash "$here/web-deps-check.sh" "$prefix" "$build/check" >"$build/logs/check.log" 2>&1 || {
  tail -n 40 "$build/logs/check.log" | sed 's/^/  | /' >&2
  die "the prefix does not pass scripts/web-deps-check.sh (log: $build/logs/check.log)"
}
# Keep the logs, drop the build trees.
find "$build" -mindepth 1 -maxdepth 1 ! -name logs -exec rm -rf {} +
touch "$stamp"
say "done in $((SECONDS - started)) s, $(du -sh "$prefix" | cut -f 1): $prefix"
printf '%s\n' "$prefix"
