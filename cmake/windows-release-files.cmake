# Run by CPack once the Windows files are staged (and stripped), before it packs the archive:
# signs the staged program when a certificate is given (packaging/sign.sh), and keeps a copy of
# the files as packed in release-files/, from which the installer is made, so that the archive
# and the installer carry the same, signed program.
# The staging folder holds the archive's top folder, or is it.
file(GLOB staged_programs "${CPACK_TEMPORARY_DIRECTORY}/pux-gui.exe"
     "${CPACK_TEMPORARY_DIRECTORY}/*/pux-gui.exe")
list(LENGTH staged_programs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one staged pux-gui.exe, found: ${staged_programs}")
endif()
execute_process(COMMAND bash "${CPACK_PUX_SOURCE_DIR}/packaging/sign.sh" ${staged_programs}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "signing the program failed")
endif()
get_filename_component(staged "${staged_programs}" DIRECTORY)
set(release_files "${CPACK_PACKAGE_DIRECTORY}/release-files")
file(REMOVE_RECURSE "${release_files}")
file(COPY "${staged}/pux-gui.exe" "${staged}/README.txt" "${staged}/LICENSE.txt"
     DESTINATION "${release_files}")
