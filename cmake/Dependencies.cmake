# All dependencies come from Debian packages; scripts/install-deps.sh installs them.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(PNG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
if(EMSCRIPTEN)
  # The web build's libraries are static and named so (scripts/web-deps.sh);
  # the usual names stand for them.
  foreach(sdl SDL2 SDL2_image SDL2_ttf)
    if(NOT TARGET ${sdl}::${sdl} AND TARGET ${sdl}::${sdl}-static)
      add_library(${sdl}::${sdl} INTERFACE IMPORTED)
      target_link_libraries(${sdl}::${sdl} INTERFACE ${sdl}::${sdl}-static)
    endif()
  endforeach()
  # The mixer decodes Ogg Vorbis with libvorbisfile, which needs libvorbis
  # and libogg after it.
  find_library(NIMBREL_VORBISFILE_LIBRARY vorbisfile REQUIRED)
  find_library(NIMBREL_VORBIS_LIBRARY vorbis REQUIRED)
  find_library(NIMBREL_OGG_LIBRARY ogg REQUIRED)
  find_path(NIMBREL_VORBIS_INCLUDE_DIR vorbis/vorbisfile.h REQUIRED)
  add_library(nimbrel_vorbisfile INTERFACE)
  target_include_directories(nimbrel_vorbisfile SYSTEM INTERFACE ${NIMBREL_VORBIS_INCLUDE_DIR})
  target_link_libraries(nimbrel_vorbisfile INTERFACE
    ${NIMBREL_VORBISFILE_LIBRARY} ${NIMBREL_VORBIS_LIBRARY} ${NIMBREL_OGG_LIBRARY})
  # Streams change tempo through SoundTouch.
  find_library(NIMBREL_SOUNDTOUCH_LIBRARY SoundTouch REQUIRED)
  find_path(NIMBREL_SOUNDTOUCH_INCLUDE_DIR soundtouch/SoundTouch.h REQUIRED)
  add_library(nimbrel_soundtouch INTERFACE)
  target_include_directories(nimbrel_soundtouch SYSTEM INTERFACE ${NIMBREL_SOUNDTOUCH_INCLUDE_DIR}/soundtouch)
  target_link_libraries(nimbrel_soundtouch INTERFACE ${NIMBREL_SOUNDTOUCH_LIBRARY})
  # The browser plays videos itself: no libmpv.
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPV REQUIRED mpv)
# The mixer decodes Ogg Vorbis with libvorbisfile; the audio tests write
# their Ogg fixtures with libvorbisenc.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_library(nimbrel_vorbisfile INTERFACE)
target_link_libraries(nimbrel_vorbisfile INTERFACE PkgConfig::VORBISFILE)
# Streams change tempo through SoundTouch.
pkg_check_modules(SOUNDTOUCH REQUIRED IMPORTED_TARGET soundtouch)
add_library(nimbrel_soundtouch INTERFACE)
target_link_libraries(nimbrel_soundtouch INTERFACE PkgConfig::SOUNDTOUCH)

# Libraries the app opens itself when it first needs them, never linked:
# the build takes their headers, and the name to open from each library's
# own SONAME. NIMBREL_OPENED_LIBRARIES lists the files those names open
# (e.g. /usr/lib/x86_64-linux-gnu/libmpv.so.2), for the package's
# dependencies, which no tool can read from the binary.
set(NIMBREL_OPENED_LIBRARIES "")
function(nimbrel_opened_library var name hints)
  find_library(library NAMES ${name} HINTS ${hints} NO_CACHE REQUIRED)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE dumped)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" soname_line "${dump}")
  if(NOT dumped EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no SONAME in ${library} (${CMAKE_OBJDUMP} -p)")
  endif()
  message(STATUS "${name} is opened at run time as ${CMAKE_MATCH_1}")
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  get_filename_component(dir ${library} DIRECTORY)
  set(NIMBREL_OPENED_LIBRARIES ${NIMBREL_OPENED_LIBRARIES} ${dir}/${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# libmpv is opened when a video first plays: a launch that plays none loads
# neither it nor the 150 libraries it needs.
add_library(nimbrel_mpv_headers INTERFACE)
target_include_directories(nimbrel_mpv_headers SYSTEM INTERFACE ${MPV_INCLUDE_DIRS})
target_compile_options(nimbrel_mpv_headers INTERFACE ${MPV_CFLAGS_OTHER})
nimbrel_opened_library(NIMBREL_MPV_SONAME mpv "${MPV_LIBRARY_DIRS}")
