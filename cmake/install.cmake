# What `cmake --install` puts where: the program, its manual page, the desktop entry
# and the icon in the sizes of the hicolor theme, drawn at build time by talvir_icon.
# With TALVIR_PACKAGE the layout is a Debian package's: the manual page compressed and
# the copyright and changelog under share/doc.
include(GNUInstallDirs)

option(TALVIR_PACKAGE "Install for the Debian package" OFF)
set(TALVIR_DEB_RELEASE 1 CACHE STRING "The Debian revision of the package")

add_executable(talvir_icon tools/icon/talvir_icon.cpp)
target_link_libraries(talvir_icon PRIVATE talvir_core)

set(TALVIR_ICON_SIZES 32 48 64 128 256)
set(TALVIR_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(TALVIR_ICON_FILES)
foreach(size IN LISTS TALVIR_ICON_SIZES)
  list(APPEND TALVIR_ICON_FILES ${TALVIR_ICON_DIR}/${size}x${size}/talvir.png)
endforeach()
add_custom_command(OUTPUT ${TALVIR_ICON_FILES}
  COMMAND talvir_icon ${TALVIR_ICON_DIR}
  DEPENDS talvir_icon
  COMMENT "Drawing the icon"
  VERBATIM)
add_custom_target(talvir_icons ALL DEPENDS ${TALVIR_ICON_FILES})

install(TARGETS talvir RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES share/talvir.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS TALVIR_ICON_SIZES)
  install(FILES ${TALVIR_ICON_DIR}/${size}x${size}/talvir.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

if(NOT TALVIR_PACKAGE)
  install(FILES share/talvir.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  return()
endif()

# Debian's policy: manual pages and changelogs compressed with gzip -9n (no name or time
# stamp, so that the package is reproducible).
find_program(GZIP gzip REQUIRED)
set(TALVIR_DEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(share/debian/changelog.in ${TALVIR_DEB_DIR}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${TALVIR_DEB_DIR}/talvir.1.gz ${TALVIR_DEB_DIR}/changelog.Debian.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/share/talvir.1 > ${TALVIR_DEB_DIR}/talvir.1.gz
  COMMAND ${GZIP} -9n -c ${TALVIR_DEB_DIR}/changelog.Debian > ${TALVIR_DEB_DIR}/changelog.Debian.gz
  DEPENDS share/talvir.1 ${TALVIR_DEB_DIR}/changelog.Debian
  VERBATIM)
add_custom_target(talvir_debian_docs ALL
  DEPENDS ${TALVIR_DEB_DIR}/talvir.1.gz ${TALVIR_DEB_DIR}/changelog.Debian.gz)
install(FILES ${TALVIR_DEB_DIR}/talvir.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES share/debian/copyright ${TALVIR_DEB_DIR}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES share/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME talvir)
