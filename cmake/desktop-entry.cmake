# Run at install time (install(CODE) in CMakeLists.txt): writes the desktop entry and the script
# that it starts, both of which name installed paths, for the prefix being installed into
# (cmake --install --prefix, CPack's /usr), and installs them. Set by the caller: PUX_SOURCE_DIR,
# PUX_STAGING_DIR, and the GNUInstallDirs folders PUX_BINDIR, PUX_LIBEXECDIR and PUX_DATADIR.
foreach(folder BINDIR LIBEXECDIR DATADIR)
    if(IS_ABSOLUTE "${PUX_${folder}}")
        set(full_${folder} "${PUX_${folder}}")
    else()
        set(full_${folder} "${CMAKE_INSTALL_PREFIX}/${PUX_${folder}}")
    endif()
endforeach()
set(starter_dir "${full_LIBEXECDIR}/pux-gui")
set(starter "${starter_dir}/start-in-file-folder")

# The program's path for /bin/sh: in single quotes, each ' written '\''.
string(REPLACE "'" "'\\''" quoted "${full_BINDIR}/pux-gui")
set(PUX_PROGRAM_SH "'${quoted}'")
# The script's path for the entry's Exec key: as it stands where it holds no character that the
# desktop entry format reserves; otherwise in double quotes, with \ " ` $ escaped inside
# them and every \ doubled once more for the key's string value.
set(PUX_DESKTOP_EXEC "${starter}")
if(starter MATCHES "[^A-Za-z0-9/._+-]")
    string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" inner "${starter}")
    string(REPLACE "\\" "\\\\" inner "${inner}")
    set(PUX_DESKTOP_EXEC "\"${inner}\"")
endif()
string(REPLACE "%" "%%" PUX_DESKTOP_EXEC "${PUX_DESKTOP_EXEC}")
# GLib finds an entry's program by the first word of Exec as written, before it turns %% back
# into %, so it would look for a path that does not exist and refuse to load the entry. /bin/sh
# is always found, and runs the script by its path once %% has become %.
if(starter MATCHES "%")
    set(PUX_DESKTOP_EXEC "/bin/sh ${PUX_DESKTOP_EXEC}")
endif()

# A staging folder of each destination's own, so that installs into several prefixes at once
# (as the tests do) do not write the same files.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(staging "${PUX_STAGING_DIR}/${destination}")
configure_file("${PUX_SOURCE_DIR}/resources/start-in-file-folder.in" "${staging}/start-in-file-folder" @ONLY)
configure_file("${PUX_SOURCE_DIR}/resources/org.example.pux_gui.desktop.in" "${staging}/org.example.pux_gui.desktop" @ONLY)
file(INSTALL "${staging}/start-in-file-folder" DESTINATION "${starter_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(INSTALL "${staging}/org.example.pux_gui.desktop" DESTINATION "${full_DATADIR}/applications")
