# SPDX-License-Identifier: MIT
# The Debian package, made by CPack's DEB generator (tools/package builds it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvir)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TALVIR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive function plotter with an Italian dialogue")
# The synopsis comes from the summary; this is the extended description alone.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TALVIR asks in the terminal for a function of x, such as sin(x) or 2*x+1, and
a zoom factor, then draws its plot screen in a window or in the terminal:
caption boxes, labelled axes and the curve, traced one column at a time with a
colour strip that marks each column as plotted, off the area or undefined.
It can also write the plot screen of a function to a PNG file.")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TALVIR_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
