# Packaging through CPack: a Debian package of the Linux build, a ZIP archive of the Windows build.
# The version is the project's; the licence text is the LICENSE file at the root, carried into
# the package's copyright file and into the archive.
set(PUX_MAINTAINER "The PuX launcher authors <pux-gui@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(PUX_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PUX_LICENSE})

set(CPACK_PACKAGE_NAME pux-gui)
set(CPACK_PACKAGE_VENDOR "The PuX launcher authors")
set(CPACK_PACKAGE_CONTACT "${PUX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dialog launcher for the pux TeX to HTML translator")
set(CPACK_RESOURCE_FILE_LICENSE ${PUX_LICENSE})
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

if(WIN32)
    # The archive unpacks into one folder that holds the program, its read-me and the licence,
    # the texts with Windows line endings so that every editor there shows them as written.
    install(TARGETS pux-gui RUNTIME DESTINATION .)
    set(PUX_WINDOWS_README ${CMAKE_BINARY_DIR}/packaging/README.txt)
    set(PUX_WINDOWS_LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/README-windows.txt ${PUX_WINDOWS_README}
                   @ONLY NEWLINE_STYLE CRLF)
    configure_file(${PUX_LICENSE} ${PUX_WINDOWS_LICENSE} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PUX_WINDOWS_README} ${PUX_WINDOWS_LICENSE} DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win32)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win32)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    # Signs the staged program before it is packed, and keeps the packed files for the installer.
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/windows-release-files.cmake)
    set(CPACK_PUX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
    # CPack dates the archive's members in the local time zone and records the builder's user
    # and group; the archive is rewritten without them, so that every build of a commit gives
    # the same bytes.
    find_program(CPACK_PUX_PYTHON3 python3)
    set(CPACK_PUX_NORMALISE_ZIP ${CMAKE_SOURCE_DIR}/cmake/normalise-zip.py)
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/normalise-packages.cmake)
else()
    # The copyright file in Debian's machine-readable format. MIT's text is what Debian calls
    # the Expat licence; the paragraph holds it without its title and copyright line, indented
    # by one blank, an empty line written as " .".
    file(READ ${PUX_LICENSE} licence)
    string(REGEX REPLACE "^[^\n]*\n\nCopyright [^\n]*\n\n" "" licence_terms "${licence}")
    string(REGEX REPLACE "\n+$" "" licence_terms "${licence_terms}")
    string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
    string(REPLACE "\n" "\n " licence_terms " ${licence_terms}")
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder_line "${licence}")
    set(PUX_COPYRIGHT ${CMAKE_BINARY_DIR}/packaging/copyright)
    file(WRITE ${PUX_COPYRIGHT}
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: pux-gui

Files: *
Copyright: ${CMAKE_MATCH_1}
License: Expat

License: Expat
${licence_terms}
")
    # A native package's change log, compressed as Debian wants it (-n: no name, no time).
    set(PUX_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
    add_custom_command(
        OUTPUT ${PUX_CHANGELOG_GZ}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
        COMMAND ${PUX_GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
        COMMENT "Compressing the change log"
        VERBATIM)
    add_custom_target(package-docs ALL DEPENDS ${PUX_CHANGELOG_GZ})
    install(FILES ${PUX_COPYRIGHT} ${PUX_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PUX_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION tex)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Qt's own X11 platform comes with its libraries; on a Wayland desktop without Qt's Wayland
    # platform the launcher still opens, through the desktop's X11 server. GTK's file chooser on
    # GNOME, Xfce, Cinnamon and MATE comes with Qt's GTK platform theme, Qt's dialogs in the
    # user's language with Qt's translations; without them the launcher shows Qt's own box, in
    # English. The desktop portal's chooser is for those who name Qt's portal theme.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-gtk-platformtheme, qt6-translations-l10n")
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-xdgdesktopportal-platformtheme)
    set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
    set(CPACK_PACKAGE_DESCRIPTION
"pux-gui shows one dialog in which you name a TeX file, set the options of
the pux translator with check boxes and radio buttons, add any further
switches and run it. The command line that will run is shown, and follows
every click; what pux prints goes to the terminal that the launcher was
started from.

The translator pux is not part of this package: it must be installed, on the
PATH, for the launcher to be of use. Splitting the TeX file needs the
splitter zozozuze as well.")
endif()

include(CPack)
