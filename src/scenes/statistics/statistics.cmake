# The statistics of every finished game.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/statistics_charts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statistics_scene.cpp
)
