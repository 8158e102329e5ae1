# The play screen's sources, one file per concern.
target_sources(spectra_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bonus_markers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/touch_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_feedback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameplay_scene.cpp
)
