# The high-score screen.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/top_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscores_scene.cpp
)
