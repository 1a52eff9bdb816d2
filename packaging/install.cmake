# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of
# it: the programs, their man pages, the desktop entry and its icon, the app-defaults
# file and the example protocols. Included last by the top-level CMakeLists.txt; it names the
# programs by target, so a build without the window installs the checker alone.
include(GNUInstallDirs)

# the version lives in the code (model/version.h), where --version reads it
file(STRINGS ${PROJECT_SOURCE_DIR}/model/version.h prospex_version_line REGEX "prospex_version = ")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" PROSPEX_VERSION "${prospex_version_line}")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
if(TARGET prospex-check)
  install(TARGETS prospex-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${packaging_dir}/prospex-check.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET prospex-import)
  install(TARGETS prospex-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${packaging_dir}/prospex-import.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET prospex AND TARGET prospex-mono)
  install(TARGETS prospex prospex-mono RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # prospex-mono's page is a link to prospex's, which describes both
  file(CREATE_LINK prospex.1 ${CMAKE_CURRENT_BINARY_DIR}/prospex-mono.1 SYMBOLIC)
  install(FILES ${packaging_dir}/prospex.1 ${CMAKE_CURRENT_BINARY_DIR}/prospex-mono.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${packaging_dir}/prospex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${packaging_dir}/prospex.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
  install(FILES ${packaging_dir}/prospex.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
  install(FILES ${packaging_dir}/Prospex DESTINATION ${CMAKE_INSTALL_DATADIR}/X11/app-defaults)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/prospex/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# the Debian package: the libraries' packages found by dpkg-shlibdeps (the Motif runtime libxm4,
# libxt6, libx11-6, the C and C++ runtimes) and the fonts the window asks for by name
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME prospex)
set(CPACK_PACKAGE_VERSION ${PROSPEX_VERSION})
set(CPACK_PACKAGE_VENDOR "the prospex developers")
set(CPACK_PACKAGE_CONTACT "the prospex developers <prospex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design a two-party protocol and check it by state exploration")
set(CPACK_PACKAGE_DESCRIPTION "\
prospex draws the two communicating finite-state machines of a protocol, joined
by two bounded FIFO channels, and builds its reachability graph breadth-first,
highlighting deadlocks, unspecified receptions and proper terminations.
prospex-check explores a protocol without a window and reports the error states
with their paths; it also writes Promela models for SPIN.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-base")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "spin, graphviz")
include(CPack)
