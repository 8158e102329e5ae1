# The replay of a listed game.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/listed_game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_scene.cpp
)
