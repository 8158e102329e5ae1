# Start-up, the intro, the menu, the loading screen and the back key, through the real launch.
spectra_add_test(startup_e2e_tests
  ${CMAKE_CURRENT_LIST_DIR}/startup_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_launch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_back_key_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_loading_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_screens_test.cpp
)
target_link_libraries(startup_e2e_tests PRIVATE spectra_app)
target_compile_definitions(startup_e2e_tests PRIVATE SPECTRA_DOCS_DIR="${PROJECT_SOURCE_DIR}/docs")
