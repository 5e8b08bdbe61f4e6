# SPDX-License-Identifier: MIT
# What `cmake --install` puts where: the program and its SDL2 window module (in
# TALVIR_MODULE_DIR, where the program looks for it), its manual page, the desktop entry,
# the icon in the sizes of the hicolor theme (drawn at build time by talvir_icon), the
# shell completions where bash, zsh and fish look for them, and the licence and NEWS.
# With TALVIR_PACKAGE the layout is a Debian package's: the program stripped as
# Debian's own helpers strip it, the manual page compressed, and the copyright, the
# upstream changelog (NEWS) and the Debian changelog made from it under share/doc.
include(GNUInstallDirs)

option(TALVIR_PACKAGE "Install for the Debian package" OFF)
set(TALVIR_DEB_RELEASE 1 CACHE STRING "The Debian revision of the package")
set(TALVIR_MAINTAINER "" CACHE STRING
  "The package's maintainer, as \"Name <address>\" (tools/package fills it in)")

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
install(TARGETS talvir_sdl_module LIBRARY DESTINATION ${TALVIR_MODULE_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES share/talvir.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS TALVIR_ICON_SIZES)
  install(FILES ${TALVIR_ICON_DIR}/${size}x${size}/talvir.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES share/completions/talvir.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME talvir)
install(FILES share/completions/_talvir DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES share/completions/talvir.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

if(NOT TALVIR_PACKAGE)
  install(FILES share/talvir.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

# The program without its symbols, its compiler notes (.comment) and .note, as
# dh_strip leaves a Debian program; the module without the symbols it does not export.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/talvir\" COMMAND_ERROR_IS_FATAL ANY)")
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
  --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TALVIR_MODULE_DIR}/talvir-sdl.so\"
  COMMAND_ERROR_IS_FATAL ANY)")

# The Debian changelog's entry, made from the newest version's part of NEWS: its
# date, and its items as a list under the entry's one item.
if(NOT TALVIR_MAINTAINER)
  message(FATAL_ERROR "The package needs TALVIR_MAINTAINER (\"Name <address>\"); tools/package sets it")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS NEWS)
file(READ NEWS TALVIR_NEWS)
string(REGEX MATCH "Version ${PROJECT_VERSION} \\(([0-9-]+)\\)\n-+\n\n(([*] [^\n]*\n|  [^\n]*\n)+)"
  TALVIR_NEWS_ENTRY "${TALVIR_NEWS}")
if(NOT TALVIR_NEWS_ENTRY)
  message(FATAL_ERROR "NEWS has no part for version ${PROJECT_VERSION}")
endif()
set(TALVIR_NEWS_DATE ${CMAKE_MATCH_1})
string(REGEX REPLACE "(^|\n)[*] " "\\1    - " TALVIR_DEB_ENTRIES "${CMAKE_MATCH_2}")
string(REGEX REPLACE "\n  ([^ ])" "\n      \\1" TALVIR_DEB_ENTRIES "${TALVIR_DEB_ENTRIES}")
execute_process(COMMAND date -u -R -d "${TALVIR_NEWS_DATE} 12:00"
  OUTPUT_VARIABLE TALVIR_DEB_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# The release the package is built for: the one it is built on.
execute_process(COMMAND sh -c ". /etc/os-release && echo \"$VERSION_CODENAME\""
  OUTPUT_VARIABLE TALVIR_DEB_DISTRIBUTION OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT TALVIR_DEB_DISTRIBUTION)
  set(TALVIR_DEB_DISTRIBUTION unstable)
endif()

# Debian's policy: manual pages and changelogs compressed with gzip -9n (no name or time
# stamp, so that the package is reproducible).
find_program(GZIP gzip REQUIRED)
set(TALVIR_DEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(share/debian/changelog.in ${TALVIR_DEB_DIR}/changelog.Debian @ONLY)
set(TALVIR_DEB_DOCS ${TALVIR_DEB_DIR}/talvir.1.gz ${TALVIR_DEB_DIR}/changelog.Debian.gz
  ${TALVIR_DEB_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TALVIR_DEB_DOCS}
  COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/share/talvir.1 > ${TALVIR_DEB_DIR}/talvir.1.gz
  COMMAND ${GZIP} -9n -c ${TALVIR_DEB_DIR}/changelog.Debian > ${TALVIR_DEB_DIR}/changelog.Debian.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/NEWS > ${TALVIR_DEB_DIR}/changelog.gz
  DEPENDS share/talvir.1 ${TALVIR_DEB_DIR}/changelog.Debian NEWS
  VERBATIM)
add_custom_target(talvir_debian_docs ALL DEPENDS ${TALVIR_DEB_DOCS})
install(FILES ${TALVIR_DEB_DIR}/talvir.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES share/debian/copyright ${TALVIR_DEB_DIR}/changelog.Debian.gz
  ${TALVIR_DEB_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES share/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME talvir)
