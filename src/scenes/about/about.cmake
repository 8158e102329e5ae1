# The about screen and the two web addresses it links to, settings of the build.
set(SPECTRA_MAKER_URL "https://larkspurworks.example" CACHE STRING "The maker's web site, linked from the about screen")
set(SPECTRA_ENGINE_URL "https://www.libsdl.org" CACHE STRING "The web site of the library the game is built on, linked from the about screen")
target_sources(spectra_scenes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/about.cpp)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/about.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  SPECTRA_MAKER_URL="${SPECTRA_MAKER_URL}" SPECTRA_ENGINE_URL="${SPECTRA_ENGINE_URL}")
