# The real game against the real spectra-server: a game submitted from the game-over screen on the
# three online lists, the device id the service issues, the ad unit of the server's --ads file, and
# the server's web page in headless Chromium.
if(TARGET spectra_app AND TARGET spectra-server)
pkg_check_modules(SPECTRA_ONLINE_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
spectra_add_test(online_e2e_tests
  ${CMAKE_CURRENT_LIST_DIR}/results_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online_service_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online_web_page_test.cpp
)
target_link_libraries(online_e2e_tests PRIVATE spectra_app spectra_server PkgConfig::SPECTRA_ONLINE_HTTPLIB)
add_dependencies(online_e2e_tests spectra-server)
target_compile_definitions(online_e2e_tests PRIVATE
  SPECTRA_DOCS_DIR="${PROJECT_SOURCE_DIR}/docs"
  SPECTRA_SERVER_BINARY="$<TARGET_FILE:spectra-server>"
  SPECTRA_ONLINE_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/online-shots"
  SPECTRA_WEB_PAGE_CHECK="${CMAKE_CURRENT_LIST_DIR}/web_page_check.py")
endif()
