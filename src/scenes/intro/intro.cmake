# The intro.
target_sources(spectra_scenes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/intro.cpp)
