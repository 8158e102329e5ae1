# Engine services: HTTP, credential storage, sound, links and the overlay widgets.
# Included from src/engine/CMakeLists.txt.
# The browser build has its own backends: fetch for HTTP, IndexedDB for the documents, memory for
# secrets.
if(EMSCRIPTEN)
  set(platform_sources ${CMAKE_CURRENT_LIST_DIR}/net/http_client_fetch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform/web_storage.cpp)
else()
  pkg_check_modules(SPECTRA_SVC_CURL REQUIRED IMPORTED_TARGET libcurl)
  pkg_check_modules(SPECTRA_SVC_SECRET REQUIRED IMPORTED_TARGET libsecret-1)
  pkg_check_modules(SPECTRA_SVC_SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer)
  set(platform_sources ${CMAKE_CURRENT_LIST_DIR}/net/http_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform/keyring_credential_store.cpp)
endif()

add_library(spectra_engine_services STATIC
  ${CMAKE_CURRENT_LIST_DIR}/net/url_encode.cpp
  ${platform_sources}
  ${CMAKE_CURRENT_LIST_DIR}/audio/sound_mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/alert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/text_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/scroll_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/spinner.cpp
)
target_include_directories(spectra_engine_services PUBLIC ${PROJECT_SOURCE_DIR}/src)
if(EMSCRIPTEN)
  target_link_libraries(spectra_engine_services PUBLIC spectra_engine spectra_core PkgConfig::SPECTRA_MIXER
    PRIVATE spectra_warnings)
else()
  target_link_libraries(spectra_engine_services
    PUBLIC spectra_engine spectra_core PkgConfig::SPECTRA_SVC_CURL PkgConfig::SPECTRA_SVC_SDL
    PRIVATE PkgConfig::SPECTRA_SVC_SECRET spectra_warnings)
endif()
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/platform/links.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  SPECTRA_APP_STORE_URL="${SPECTRA_APP_STORE_URL}")
