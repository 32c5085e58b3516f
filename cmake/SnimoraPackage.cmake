# Installing the program as a desktop application (cmake --install) and the
# Debian package made from that install (cpack). The package depends on the
# shared libraries the program actually links, as dpkg-shlibdeps finds them.
include(GNUInstallDirs)

install(TARGETS snimora-nahravac RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The menu entry; its MimeType line makes the program one that the file
# manager offers in "Open with" for photos.
install(FILES ${PROJECT_SOURCE_DIR}/data/snimora-nahravac.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/snimora-nahravac.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(scalable_icon ${PROJECT_SOURCE_DIR}/data/icons/hicolor/scalable/apps/snimora-nahravac.svg)
if(EXISTS ${scalable_icon})
  install(FILES ${scalable_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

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
# Opening web pages (xdg-open), trusting the desktop launcher (gio), the font
# the windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libglib2.0-bin, fonts-liberation2")
include(CPack)
