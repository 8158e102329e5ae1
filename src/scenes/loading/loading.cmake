# The loading screen.
target_sources(spectra_scenes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/loading.cpp)
