# The named character references the page's parser knows come from the pinned entities package when the program
# is built: generates ${REFERENCE_TABLE} (in ${REFERENCE_TABLE_FOLDER}) from LUMIVRA_ROOT's installed packages with
# NODE_EXECUTABLE. Included by the program's build and by the fuzz targets' build.
set(REFERENCE_MAPS ${LUMIVRA_ROOT}/assets/node_modules/entities/lib/maps)
set(REFERENCE_TABLE_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(REFERENCE_TABLE ${REFERENCE_TABLE_FOLDER}/ZiziruduCharacterReferenceTable.h)
add_custom_command(
  OUTPUT ${REFERENCE_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${REFERENCE_TABLE_FOLDER}
  COMMAND ${NODE_EXECUTABLE} ${LUMIVRA_ROOT}/tools/generate-reference-table.js ${REFERENCE_MAPS}/entities.json
          ${REFERENCE_MAPS}/legacy.json ${REFERENCE_TABLE}
  DEPENDS ${LUMIVRA_ROOT}/tools/generate-reference-table.js ${REFERENCE_MAPS}/entities.json
          ${REFERENCE_MAPS}/legacy.json
  COMMENT "Generating the character reference table from the entities package"
  VERBATIM)
