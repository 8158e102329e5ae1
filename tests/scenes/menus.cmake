# The settings, help and about screens, through the whole game (their folder has the details).
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/menus)
