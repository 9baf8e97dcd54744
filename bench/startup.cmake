# Start-up and memory floors that bench/startup.sh holds the launcher against, and the X client
# that times one start from exec to the drawn window. Included by bench/CMakeLists.txt.
if(WIN32)
    # The system's dialog manager on the launcher's own compiled template, linked as the
    # launcher is.
    add_executable(bare_win32_dialog ${CMAKE_CURRENT_LIST_DIR}/bare_win32_dialog.cpp ${PUX_RES_OBJ})
    add_dependencies(bare_win32_dialog resources)
    target_link_libraries(bare_win32_dialog PRIVATE user32 kernel32)
    target_link_options(bare_win32_dialog PRIVATE -static -static-libgcc -static-libstdc++ -mconsole)
else()
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(bare_qdialog ${CMAKE_CURRENT_LIST_DIR}/bare_qdialog.cpp)
    target_link_libraries(bare_qdialog PRIVATE Qt6::Widgets)
    target_include_directories(bare_qdialog PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests
                               ${CMAKE_CURRENT_LIST_DIR}/../resources)
    find_package(X11)
    if(X11_FOUND AND X11_Xdamage_FOUND AND X11_XTest_FOUND)
        add_executable(startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
        target_link_libraries(startup_probe PRIVATE X11::X11 X11::Xdamage X11::Xtst)
    else()
        message(STATUS "startup_probe not built: it needs libx11-dev, libxdamage-dev and libxtst-dev")
    endif()
endif()
