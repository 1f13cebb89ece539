# Installing the game as a game of the Linux desktop (`cmake --install BUILD --prefix P`):
#   P/games/quorvantix                                the program (QUORVANTIX_INSTALL_BINDIR)
#   P/share/games/quorvantix/                         data.bin, its index and the loose content
#   P/share/applications/<id>.desktop                 the desktop entry
#   P/share/icons/hicolor/<size>/apps/<id>.png, .svg  the icon
#   P/share/metainfo/<id>.metainfo.xml                the AppStream metadata
#   P/share/man/man6/quorvantix.6.gz                  the manual page
#   P/share/doc/quorvantix/                           the copyright and the change log
# and the same as a Debian package (`cpack -G DEB` in the build folder, see scripts/package.sh).

set(QV_RELEASE_DATE 2026-12-27)
set(QV_RELEASE_DATE_RFC2822 "Sun, 27 Dec 2026 12:00:00 +0000")
set(QUORVANTIX_SCREENSHOT_URL "https://quorvantix.org/screenshots/" CACHE STRING
  "Web folder of the screenshots (menu.png, stage.png) that the AppStream metadata names")
set(QUORVANTIX_PACKAGE_MAINTAINER "The Quorvantix developers <developers@quorvantix.org>" CACHE STRING
  "Maintainer of the Debian package")

# --- the desktop files, the manual page and the change log ----------------------------------
set(QV_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(QV_DESKTOP_FILE ${QV_PACKAGING_DIR}/${QV_APP_ID}.desktop)
set(QV_METAINFO_FILE ${QV_PACKAGING_DIR}/${QV_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/quorvantix.desktop.in ${QV_DESKTOP_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/quorvantix.metainfo.xml.in ${QV_METAINFO_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/quorvantix.6.in ${QV_PACKAGING_DIR}/quorvantix.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${QV_PACKAGING_DIR}/changelog @ONLY)
# Compressed as Debian keeps them, without a time stamp so that every build gives the same bytes.
add_custom_command(OUTPUT ${QV_PACKAGING_DIR}/quorvantix.6.gz ${QV_PACKAGING_DIR}/changelog.gz
  COMMAND gzip -9nkf ${QV_PACKAGING_DIR}/quorvantix.6 ${QV_PACKAGING_DIR}/changelog
  DEPENDS ${QV_PACKAGING_DIR}/quorvantix.6 ${QV_PACKAGING_DIR}/changelog
  COMMENT "Compressing the manual page and the change log"
  VERBATIM)
add_custom_target(install_documents ALL DEPENDS ${QV_PACKAGING_DIR}/quorvantix.6.gz ${QV_PACKAGING_DIR}/changelog.gz)

# --- install rules --------------------------------------------------------------------------
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quorvantix RUNTIME DESTINATION ${QUORVANTIX_INSTALL_BINDIR})
install(FILES ${QV_BIN_DIR}/data.bin ${QV_BIN_DIR}/data.bin.cnt DESTINATION ${QV_INSTALL_DATADIR})
# The generated content as loose files, each in its folder under the data folder as in the build.
if(NOT DEFINED QV_CONTENT_DIR)
  set(QV_CONTENT_DIR ${QV_BIN_DIR})
endif()
get_property(QV_INSTALLED_CONTENT GLOBAL PROPERTY QV_CONTENT_FILES)
foreach(file IN LISTS QV_INSTALLED_CONTENT)
  file(RELATIVE_PATH name ${QV_CONTENT_DIR} ${file})
  get_filename_component(folder ${name} DIRECTORY)
  install(FILES ${file} DESTINATION ${QV_INSTALL_DATADIR}/${folder})
endforeach()
foreach(size 48 64 128 256)
  install(FILES ${QV_ICON_DIR}/${size}x${size}/apps/${QV_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${QV_ICON_DIR}/scalable/apps/${QV_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${QV_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QV_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QV_PACKAGING_DIR}/quorvantix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${QV_PACKAGING_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvantix)

# --- the Debian package ---------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvantix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvantix developers")
set(CPACK_PACKAGE_CONTACT ${QUORVANTIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL loads EGL and OpenGL ES when the window opens, and they load Mesa's drivers: the program
# names none of them, so dpkg-shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgles2, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "3D brick-breaker in forty stages
Steer the paddle, keep the balls in play and break the blocks. Broken blocks
release bonus items (faster or slower balls, ball splits, a gun, glue, a wider
or narrower paddle, points and extra balls), enemies stand guard on their
places in the field, and the stages of a game come in a shuffled order in
three difficulty modes. High scores and a saved game are kept between runs.
.
The game draws with OpenGL ES 3.0 and plays with the keyboard, the mouse or a
gamepad.")
include(CPack)
