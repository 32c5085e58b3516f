# Installing the program as a desktop application (cmake --install) and the
# Debian package made from that install (cpack). The package depends on the
# shared libraries the program actually links, as dpkg-shlibdeps finds them.
include(GNUInstallDirs)

install(TARGETS snimora-nahravac RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The menu entry; its MimeType line makes the program one that the file
# manager offers in "Open with" for photos. Written at install time, when the
# program's folder is known (cmake --install --prefix may name another one).
install(CODE "
  set(SNIMORA_ENTRY_TEMPLATE \"${PROJECT_SOURCE_DIR}/data/snimora-nahravac.desktop\")
  set(SNIMORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(SNIMORA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/SnimoraInstallEntry.cmake\")
")
# What software centres (GNOME Software, KDE Discover) show of the program.
install(FILES ${PROJECT_SOURCE_DIR}/data/cz.snimora.nahravac.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/snimora-nahravac.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(scalable_icon ${PROJECT_SOURCE_DIR}/data/icons/hicolor/scalable/apps/snimora-nahravac.svg)
if(EXISTS ${scalable_icon})
  install(FILES ${scalable_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The manual page and the package's documents as Debian keeps them: the
# page and the changelog compressed (without a time stamp, so every build
# gives the same bytes), the licence as a machine-readable copyright file.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/snimora-nahravac)
set(compressed)
foreach(source data/snimora-nahravac.1 data/package/changelog)
  get_filename_component(name ${source} NAME)
  set(target ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${PROJECT_SOURCE_DIR}/${source} ${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND compressed ${target})
endforeach()
add_custom_target(snimora_package_documents ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/package/snimora-nahravac.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz ${PROJECT_SOURCE_DIR}/data/package/copyright
        DESTINATION ${doc_dir})

set(SNIMORA_PACKAGE_MAINTAINER "Snimora nahrávač maintainers <nahravac@snimora.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snimora-nahravac)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Snimora)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo uploader for the Snimora photo-album service")
set(CPACK_PACKAGE_DESCRIPTION
    "Snimora nahrávač chooses photos, shows them as thumbnails, turns them,\nand uploads them, shrunk to fit 800 x 800, into the user's albums on\nthe Snimora service. Its interface is Czech.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SNIMORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no linker finds them: the window system plugins and
# the Czech texts of Qt's own dialogs and buttons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Opening web pages (xdg-open), trusting the desktop launcher (gio), the
# MIME cache of the user's menu entry (update-desktop-database), the font the
# windows are laid out for, and the window system plugin of Wayland desktops
# (without it Qt falls back to X11 through Xwayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, libglib2.0-bin, desktop-file-utils, fonts-liberation2, qt6-wayland")
# Debian's lintian finds no error and no warning in the package (tst_package
# runs it). At its info level it still notes the binary's .comment section
# (CPack's strip keeps it), "hardening-no-bindnow" and
# "hardening-no-fortify-functions" (the program is built with the project's
# own flags, not with Debian's dpkg-buildflags, which add -z now and
# _FORTIFY_SOURCE), and a menu entry without Keywords: none of them is a
# fault of the package.
include(CPack)
