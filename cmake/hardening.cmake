# The distribution's hardening, as dpkg-buildflags gives it with every feature on: fortified C
# library calls, the stack protector, format checks, read-only relocations bound at start. What we
# build and test is then what a Debian package ships. Not for the sanitizer and fuzzer builds
# (fortified calls hide faults from them), a build without optimisation (fortify needs it) or the
# browser build.
if(SPECTRA_SANITIZE OR SPECTRA_FUZZ OR EMSCRIPTEN OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: built without the distribution's hardening flags")
  return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
    ${DPKG_BUILDFLAGS} --get ${kind} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # Optimisation and debug information stay the build type's; file names stay whole.
  list(FILTER flags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*)$")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${flags}>")
  endif()
endforeach()
# Fortified headers mark calls such as system() whose result may be ignored (a test's clean-up):
# still warned of, not fatal.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-Wno-error=unused-result>")
