# Run by the windows_zip target (cmake -P): the zip of the Windows program,
# ZIP, with the program (stripped), the README and the licence in a folder
# named as the zip. Variables: ZIP, FOLDER, PROGRAM, STRIP, SOURCE_DIR.
set(stage "${CMAKE_CURRENT_BINARY_DIR}/zip-stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/${FOLDER}")
file(COPY "${PROGRAM}" DESTINATION "${stage}/${FOLDER}")
get_filename_component(program_name "${PROGRAM}" NAME)
if(STRIP)
  execute_process(COMMAND "${STRIP}" "${stage}/${FOLDER}/${program_name}" COMMAND_ERROR_IS_FATAL ANY)
endif()
file(COPY "${SOURCE_DIR}/README.md" DESTINATION "${stage}/${FOLDER}")
if(EXISTS "${SOURCE_DIR}/LICENSE")
  file(COPY "${SOURCE_DIR}/LICENSE" DESTINATION "${stage}/${FOLDER}")
else()
  message(WARNING "no LICENSE in the source tree: the zip goes without it")
endif()
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${FOLDER}"
                WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")
