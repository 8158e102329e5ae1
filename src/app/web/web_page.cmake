# The browser build's page: spectra-tiles.js, .wasm and .data (the assets the game reads, without the
# @4x images a browser never picks), and index.html with their sizes for its progress bar; a .gz
# beside each for servers that send compressed files. With SPECTRA_WEB_PROBE the test page
# (probe.html, spectra-tiles-probe.*) is made beside it. Included from src/app/CMakeLists.txt.
set(SPECTRA_WEB_OUTPUT "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the browser build's page goes")
option(SPECTRA_WEB_PROBE "Also build the test page, whose probe lets a browser test find things" OFF)
set(web_assets "${PROJECT_BINARY_DIR}/web-assets")

# The assets as the browser build ships them, refreshed on every build (a copy is fast).
add_custom_target(spectra_web_assets
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/assets -DDEST=${web_assets}
    -DFONT=${SPECTRA_WEB_SYSTEM_FONT} -P ${CMAKE_CURRENT_LIST_DIR}/stage_assets.cmake
  BYPRODUCTS ${web_assets}/stamp
  COMMENT "Staging the browser build's assets")

function(spectra_web_page target page)
  add_executable(${target} ${ARGN})
  add_dependencies(${target} spectra_web_assets)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SPECTRA_WEB_OUTPUT})
  target_link_libraries(${target} PRIVATE spectra_app spectra_warnings)
  target_link_options(${target} PRIVATE
    -Os -g0
    -sENVIRONMENT=web
    -sUSE_SDL=0
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]"
    # SDL 2.26 calls script functions that this emscripten leaves out unless asked (one a line there).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/library_functions.txt
    "SHELL:--preload-file ${web_assets}/assets@/assets"
    "SHELL:--preload-file ${web_assets}/fonts@/fonts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_assets}/stamp)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DDIR=${SPECTRA_WEB_OUTPUT} -DNAME=${target} -DPAGE=${page}
      -DTEMPLATE=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/index.html.in
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/finish_page.cmake
    COMMENT "Writing ${page} and the compressed files")
endfunction()

# The game's icon for the browser's tab and a phone's home screen, beside the page.
configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/spectra-tiles.svg ${SPECTRA_WEB_OUTPUT}/icon.svg COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/spectra-tiles-256.png ${SPECTRA_WEB_OUTPUT}/icon-256.png COPYONLY)

spectra_web_page(spectra-tiles index.html web_main.cpp)
if(SPECTRA_WEB_PROBE)
  spectra_web_page(spectra-tiles-probe probe.html web_main.cpp web/web_probe.cpp)
  target_compile_definitions(spectra-tiles-probe PRIVATE SPECTRA_WEB_PROBE=1)
endif()
