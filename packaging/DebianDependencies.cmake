# The Debian dependencies of libraries the binary opens itself, which
# dpkg-shlibdeps cannot see in it: for each library file, the package that
# ships the file its SONAME names, with the version its shlibs file asks of
# anything that uses the library (as dpkg-shlibdeps would give for a linked
# library), e.g. "libmpv2 (>= 0.35.1)".

function(_nimbrel_soname_of var library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE dumped)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" line "${dump}")
  if(NOT dumped EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no SONAME in ${library}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(nimbrel_packages_of_libraries var)
  find_program(NIMBREL_DPKG_QUERY dpkg-query)
  if(NOT NIMBREL_DPKG_QUERY)
    message(WARNING "dpkg-query not found: the package will not depend on ${ARGN}")
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  set(packages "")
  foreach(library IN LISTS ARGN)
    _nimbrel_soname_of(soname ${library})
    get_filename_component(dir ${library} DIRECTORY)
    file(REAL_PATH ${dir}/${soname} shipped)
    execute_process(COMMAND ${NIMBREL_DPKG_QUERY} -S ${shipped}
                    OUTPUT_VARIABLE owner RESULT_VARIABLE found ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT found EQUAL 0)
      message(FATAL_ERROR "no Debian package ships ${shipped} (${soname})")
    endif()
    string(REGEX REPLACE ":.*" "" package "${owner}")
    string(REGEX REPLACE ":[^:]*$" "" package_with_arch "${owner}")
    # libmpv.so.2 is "libmpv 2" in shlibs files.
    string(REGEX MATCH "^(.+)\\.so\\.([^.]+)" parts "${soname}")
    set(dependency ${package})
    execute_process(COMMAND ${NIMBREL_DPKG_QUERY} --control-path ${package_with_arch} shlibs
                    OUTPUT_VARIABLE shlibs_file RESULT_VARIABLE has_shlibs ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(has_shlibs EQUAL 0 AND EXISTS "${shlibs_file}" AND parts)
      file(STRINGS ${shlibs_file} lines REGEX "^${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ")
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
