# The game-over screen.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_over_content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameover_scene.cpp
)
