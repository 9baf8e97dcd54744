# Run by CPack once it has written the packages (CPACK_POST_BUILD_SCRIPTS): rewrites each ZIP
# archive among them with cmake/normalise-zip.py, so that the archive holds no time zone, user or
# group of the machine that built it. CPack passes the files it wrote in CPACK_PACKAGE_FILES.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        if(NOT CPACK_PUX_PYTHON3)
            message(FATAL_ERROR "python3 rewrites the archive ${package}, and was not found")
        endif()
        execute_process(COMMAND ${CPACK_PUX_PYTHON3} ${CPACK_PUX_NORMALISE_ZIP} ${package}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
