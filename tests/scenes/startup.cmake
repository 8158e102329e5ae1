# The menu's parts.
spectra_add_test(menu_parts_tests ${CMAKE_CURRENT_LIST_DIR}/tile_rain_test.cpp)
target_link_libraries(menu_parts_tests PRIVATE spectra_scenes)
