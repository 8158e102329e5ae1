# The high-score screen's memory with a top-100 reply of normal and of absurd length.
pkg_check_modules(SPECTRA_BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
spectra_add_bench(highscores_bench ${CMAKE_CURRENT_LIST_DIR}/highscores_bench.cpp)
target_link_libraries(highscores_bench PRIVATE spectra_scenes PkgConfig::SPECTRA_BENCH_HTTPLIB)
