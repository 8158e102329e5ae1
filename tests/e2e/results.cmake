# The game-over and high-score screens, with leaderboard services on loopback.
if(TARGET spectra_app)
pkg_check_modules(SPECTRA_RESULTS_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
spectra_add_test(results_e2e_tests
  ${CMAKE_CURRENT_LIST_DIR}/results_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results_gameover_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results_highscores_test.cpp
)
target_link_libraries(results_e2e_tests PRIVATE spectra_app PkgConfig::SPECTRA_RESULTS_HTTPLIB)
target_compile_definitions(results_e2e_tests PRIVATE SPECTRA_DOCS_DIR="${PROJECT_SOURCE_DIR}/docs")
endif()
