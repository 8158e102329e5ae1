# The main menu and the tile rain behind it.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_rain.cpp
)
