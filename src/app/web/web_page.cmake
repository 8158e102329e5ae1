# The browser build's page: spectra-tiles.js, .wasm and .data (the assets the game reads, without the
# @4x images a browser never picks and the definitions, definitions.txt beside them), index.html with their sizes for its progress bar, its loader,
# style and manifest, and sw.js, the worker that keeps the build for offline starts; a .gz beside the
# larger files for servers that send compressed files. With SPECTRA_WEB_PROBE the test site is made
# apart: the same files and the test page (probe.html, spectra-tiles-probe.*). Included from
# src/app/CMakeLists.txt.
set(SPECTRA_WEB_OUTPUT "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the browser build's page goes")
option(SPECTRA_WEB_PROBE "Also build the test page, whose probe lets a browser test find things" OFF)
# The test page goes into a site of its own (the player's page beside it), never where the player's
# site is served from.
set(SPECTRA_WEB_TEST_OUTPUT "${PROJECT_BINARY_DIR}/web-test" CACHE PATH
  "Where the test site (the player's page and probe.html) goes")
set(web_assets "${PROJECT_BINARY_DIR}/web-assets")

# The assets as the browser build ships them, refreshed on every build (a copy is fast).
add_custom_target(spectra_web_assets
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/assets -DDEST=${web_assets}
    -DFONT=${SPECTRA_WEB_SYSTEM_FONT} -P ${CMAKE_CURRENT_LIST_DIR}/stage_assets.cmake
  BYPRODUCTS ${web_assets}/stamp
  COMMENT "Staging the browser build's assets")

function(spectra_web_page target page output)
  add_executable(${target} ${ARGN})
  add_dependencies(${target} spectra_web_assets)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${output})
  target_link_libraries(${target} PRIVATE spectra_app spectra_warnings)
  target_link_options(${target} PRIVATE
    -Os -g0
    -sENVIRONMENT=web
    -sUSE_SDL=0
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    # No eval or new Function, so the page can forbid them.
    -sDYNAMIC_EXECUTION=0
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]"
    # SDL 2.26 calls script functions that this emscripten leaves out unless asked (one a line there).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/library_functions.txt
    "SHELL:--preload-file ${web_assets}/assets@/assets"
    "SHELL:--preload-file ${web_assets}/fonts@/fonts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_assets}/stamp)
  # The page's files go into the build's name, so a change to one of them is a new build.
  foreach(file index.html.in sw.js.in loader.js page.css manifest.webmanifest credits.txt finish_page.cmake)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${file})
  endforeach()
  if(NOT output STREQUAL SPECTRA_WEB_OUTPUT)
    # The player's site comes first into the test site.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${SPECTRA_WEB_OUTPUT} ${output})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${web_assets}/later/definitions.txt ${output}/definitions.txt
    COMMAND ${CMAKE_COMMAND} -DDIR=${output} -DSOURCE=${CMAKE_CURRENT_FUNCTION_LIST_DIR}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/finish_page.cmake
    COMMENT "Writing ${page}, the offline copy's worker and the compressed files")
endfunction()

# The page's own files beside it: its loader and style, the manifest that lets a phone install it,
# and the game's icon for the browser's tab and a phone's home screen.
foreach(file loader.js page.css manifest.webmanifest credits.txt)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${file} ${SPECTRA_WEB_OUTPUT}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/spectra-tiles.svg ${SPECTRA_WEB_OUTPUT}/icon.svg COPYONLY)
foreach(size 256 512)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/spectra-tiles-${size}.png
    ${SPECTRA_WEB_OUTPUT}/icon-${size}.png COPYONLY)
endforeach()

spectra_web_page(spectra-tiles index.html ${SPECTRA_WEB_OUTPUT} web_main.cpp)
if(SPECTRA_WEB_PROBE)
  spectra_web_page(spectra-tiles-probe probe.html ${SPECTRA_WEB_TEST_OUTPUT} web_main.cpp web/web_probe.cpp)
  target_compile_definitions(spectra-tiles-probe PRIVATE SPECTRA_WEB_PROBE=1)
  # The test site starts as a copy of the player's.
  add_dependencies(spectra-tiles-probe spectra-tiles)
endif()
