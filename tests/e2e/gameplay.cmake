# The play screen, played through injected touches and keys.
spectra_add_test(gameplay_e2e_tests
  ${CMAKE_CURRENT_LIST_DIR}/gameplay_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameplay_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameplay_touch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameplay_life_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameplay_game_test.cpp
)
target_link_libraries(gameplay_e2e_tests PRIVATE spectra_scenes)
target_compile_definitions(gameplay_e2e_tests PRIVATE
  SPECTRA_DOCS_DIR="${PROJECT_SOURCE_DIR}/docs")
