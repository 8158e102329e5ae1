# Copies the assets the browser build ships into DEST/assets and the system font into DEST/fonts,
# with the font's licence beside it. Run with cmake -P.
file(REMOVE_RECURSE "${DEST}/assets")
file(COPY "${SOURCE}/" DESTINATION "${DEST}/assets" PATTERN "*@4x.*" EXCLUDE)
file(MAKE_DIRECTORY "${DEST}/fonts")
get_filename_component(font_name "${FONT}" NAME)
configure_file("${FONT}" "${DEST}/fonts/${font_name}" COPYONLY)
# The font does not ship without its licence: a missing one stops the build.
configure_file(/usr/share/doc/fonts-dejavu-core/copyright "${DEST}/fonts/LICENSE-DejaVu.txt" COPYONLY)
file(TOUCH "${DEST}/stamp")
