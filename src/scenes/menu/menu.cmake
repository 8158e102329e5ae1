# The main menu, its buttons and the tile rain behind them.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_rain.cpp
)
