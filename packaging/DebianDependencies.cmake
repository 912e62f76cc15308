# The Debian packages that ship files the binary needs but does not link,
# which dpkg-shlibdeps cannot see in it.

# The package that ships `file` (a link is followed to the file it names).
function(_nimbrel_package_of var file)
  find_program(NIMBREL_DPKG_QUERY dpkg-query REQUIRED)
  file(REAL_PATH ${file} shipped)
  execute_process(COMMAND ${NIMBREL_DPKG_QUERY} -S ${shipped}
                  OUTPUT_VARIABLE owner RESULT_VARIABLE found ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT found EQUAL 0)
    message(FATAL_ERROR "no Debian package ships ${shipped} (for ${file})")
  endif()
  # "libmpv2:amd64: /usr/lib/..." or "fonts-dejavu-core: /usr/share/..."
  string(REGEX MATCH "^([^:, ]+)(:[^:, ]+)?: " parts "${owner}")
  set(${var} ${CMAKE_MATCH_1}${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

# For each library its SONAME names (the file is named after it), the
# package with the version its shlibs file asks of anything that uses the
# library, as dpkg-shlibdeps would give for a linked library:
# e.g. "libmpv2 (>= 0.35.1)".
function(nimbrel_packages_of_libraries var)
  set(packages "")
  foreach(library IN LISTS ARGN)
    _nimbrel_package_of(package_with_arch ${library})
    string(REGEX REPLACE ":.*" "" package ${package_with_arch})
    set(dependency ${package})
    # libmpv.so.2 is "libmpv 2" in shlibs files.
    get_filename_component(soname ${library} NAME)
    string(REGEX MATCH "^(.+)\\.so\\.([^.]+)$" parts "${soname}")
    set(name "${CMAKE_MATCH_1}")
    set(major "${CMAKE_MATCH_2}")
    execute_process(COMMAND ${NIMBREL_DPKG_QUERY} --control-path ${package_with_arch} shlibs
                    OUTPUT_VARIABLE shlibs_file RESULT_VARIABLE has_shlibs ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(has_shlibs EQUAL 0 AND EXISTS "${shlibs_file}" AND parts)
      file(STRINGS ${shlibs_file} lines REGEX "^${name} ${major} ")
      if(lines)
        list(GET lines 0 line)
        string(REGEX MATCH "^[^ ]+ [^ ]+ (.+)$" fields "${line}")
        set(dependency "${CMAKE_MATCH_1}")
      endif()
    endif()
    message(STATUS "The package depends on ${dependency} for ${soname}")
    list(APPEND packages "${dependency}")
  endforeach()
  set(${var} "${packages}" PARENT_SCOPE)
endfunction()

# The packages that ship these files, each named once.
function(nimbrel_packages_of_files var)
  set(packages "")
  foreach(file IN LISTS ARGN)
    _nimbrel_package_of(package ${file})
    string(REGEX REPLACE ":.*" "" package ${package})
    list(APPEND packages ${package})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  set(${var} "${packages}" PARENT_SCOPE)
endfunction()
