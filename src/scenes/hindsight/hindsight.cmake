# The look back at a finished game.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hindsight_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hindsight_scene.cpp
)
