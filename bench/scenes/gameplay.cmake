# The play screen's frames while a tile is dragged over the column.
spectra_add_bench(gameplay_bench ${CMAKE_CURRENT_LIST_DIR}/gameplay_bench.cpp)
target_link_libraries(gameplay_bench PRIVATE spectra_scenes)
