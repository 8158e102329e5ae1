# The browser build (emcmake cmake ... with Debian's emscripten): the SDL libraries come from
# scripts/web-deps.sh, linked by full path (a bare -lSDL2_mixer would make emcc reach for its own
# downloadable port), under the names the desktop build gets from pkg-config.
set(SPECTRA_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH
  "Where scripts/web-deps.sh installed the browser build's libraries")
set(SPECTRA_WEB_SYSTEM_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
  "The font for texts that name none (Debian's fonts-dejavu-core)")

foreach(lib SDL2 SDL2_ttf SDL2_image SDL2_mixer freetype)
  if(NOT EXISTS "${SPECTRA_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${SPECTRA_WEB_DEPS}/lib/lib${lib}.a is missing: run scripts/web-deps.sh first")
  endif()
endforeach()

add_library(PkgConfig::SPECTRA_SDL INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SPECTRA_SDL INTERFACE "${SPECTRA_WEB_DEPS}/include/SDL2"
  "${SPECTRA_WEB_DEPS}/include")
target_link_libraries(PkgConfig::SPECTRA_SDL INTERFACE "${SPECTRA_WEB_DEPS}/lib/libSDL2_ttf.a"
  "${SPECTRA_WEB_DEPS}/lib/libfreetype.a" "${SPECTRA_WEB_DEPS}/lib/libSDL2_image.a"
  "${SPECTRA_WEB_DEPS}/lib/libSDL2.a")
add_library(PkgConfig::SPECTRA_MIXER INTERFACE IMPORTED GLOBAL)
target_link_libraries(PkgConfig::SPECTRA_MIXER INTERFACE "${SPECTRA_WEB_DEPS}/lib/libSDL2_mixer.a"
  PkgConfig::SPECTRA_SDL)

# nlohmann/json is header-only; its Debian package points at /usr/include, whose C library headers
# must not reach the browser build, so only its own folder is offered.
set(web_json "${PROJECT_BINARY_DIR}/web-json")
file(MAKE_DIRECTORY "${web_json}/include")
file(CREATE_LINK /usr/include/nlohmann "${web_json}/include/nlohmann" SYMBOLIC)
file(WRITE "${web_json}/nlohmann_jsonConfig.cmake"
  "add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "target_include_directories(nlohmann_json::nlohmann_json INTERFACE \"${web_json}/include\")\n")
file(WRITE "${web_json}/nlohmann_jsonConfigVersion.cmake"
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR "${web_json}" CACHE PATH "" FORCE)

# Small and fast: no debug information, size-optimised code, no exception catching (nothing of ours
# catches).
add_compile_options(-Os -g0)
