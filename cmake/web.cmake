# SPDX-License-Identifier: MIT
# The browser build (emscripten): the program's own sources with two platform pieces of
# the browser in place of the POSIX ones: the console's terminal port
# (platform/console/web/: tty, wait_for, resize, and the history kept in the page's
# storage; the terminal's capabilities are known, so no terminfo) and the canvas
# presenter (platform/display/canvas/, which also stands in for the window's screen
# choice and for libpng). The output is a module (talvir.js and talvir.wasm) that the
# page in web/ starts once for every run.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS
  driver/*.cpp common/*.cpp expr/*.cpp plot/*.cpp
  platform/*.cpp platform/console/*.cpp platform/graph/*.cpp platform/display/headless.cpp
  platform/console/web/*.cpp platform/display/canvas/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX
  "platform/console/(tty|wait_for|resize|capabilities|history)\\.cpp$")
configure_file(platform/version.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/talvir_version.h @ONLY)

add_executable(talvir ${WEB_SOURCES})
target_include_directories(talvir PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_compile_options(talvir PRIVATE -O2)
# ASYNCIFY turns the one wait into an awaited promise; the module is a factory so that
# each run is a fresh instance; the page gives the terminal's bytes to stdin and takes
# stdout and stderr; FS keeps the history file, which the page mirrors in its storage.
target_link_options(talvir PRIVATE -O2 -sASYNCIFY
  -sMODULARIZE=1 -sEXPORT_NAME=TalvirModule -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=[FS] -sFILESYSTEM=1)
