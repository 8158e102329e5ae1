# Copies the assets the browser build ships into DEST/assets (its data file), the definitions into
# DEST/later, and the system font into DEST/fonts, with the font's licence beside it. Run with cmake -P.
file(REMOVE_RECURSE "${DEST}/assets" "${DEST}/later")
file(COPY "${SOURCE}/" DESTINATION "${DEST}/assets" PATTERN "*@4x.*" EXCLUDE PATTERN "definitions.txt" EXCLUDE)
# What the words mean is a third of the download and no screen needs it at once: the page fetches it
# once the game runs (DEST/later, served beside the page).
file(COPY "${SOURCE}/dictionary/definitions.txt" DESTINATION "${DEST}/later")
file(MAKE_DIRECTORY "${DEST}/fonts")
get_filename_component(font_name "${FONT}" NAME)
configure_file("${FONT}" "${DEST}/fonts/${font_name}" COPYONLY)
# The font does not ship without its licence: a missing one stops the build.
configure_file(/usr/share/doc/fonts-dejavu-core/copyright "${DEST}/fonts/LICENSE-DejaVu.txt" COPYONLY)
file(TOUCH "${DEST}/stamp")
