# Installation and the Debian package:
#   cmake --install build --prefix DIR
#   cd build && cpack -G DEB
include(GNUInstallDirs)

install(TARGETS trovutil RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET trovtune)
  install(TARGETS trovtune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The page carries the project's version.
configure_file(${PROJECT_SOURCE_DIR}/docs/trovutil.1 ${PROJECT_BINARY_DIR}/trovutil.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/trovutil.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/NOT-BUGS.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/trovutil-purge.crontab
          ${PROJECT_SOURCE_DIR}/examples/trovutil-purge.service
          ${PROJECT_SOURCE_DIR}/examples/trovutil-purge.timer
          ${PROJECT_SOURCE_DIR}/examples/bbs-timed-event.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovutil)
set(CPACK_PACKAGE_VENDOR "trovutil developers")
set(CPACK_PACKAGE_CONTACT "trovutil developers <trovutil@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "trovutil developers <trovutil@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "system operator's utility of the Trov door game")
# The summary above is the first line; this the rest, one string.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Trov is a dungeon door game of a bulletin-board system. trovutil works on
the game's files: it turns level drawings into levels and shows them, edits
and deletes players, reads and writes the players' mail, and purges idle
players, by hand or from a nightly job.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
# Depends from the libraries the programs are linked with, where dpkg-dev can
# work them out; otherwise named here.
find_program(TROV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TROV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, libasound2")
endif()
include(CPack)

if(TROV_TESTS)
  # tests/install/NAME_test.sh SOURCE_DIR BUILD_DIR; exit status 77 is a skip.
  foreach(name install_tree debian_package manual_page scheduler_units nightly_purge)
    add_test(NAME ${name}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/${name}_test.sh
                     ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS install TIMEOUT 300 SKIP_RETURN_CODE 77)
  endforeach()
  # `cmake --install` rewrites the build's install_manifest.txt each time.
  set_tests_properties(install_tree scheduler_units nightly_purge debian_package
                       PROPERTIES RESOURCE_LOCK trov_install)
  set_tests_properties(nightly_purge PROPERTIES ENVIRONMENT "TROVDEMO=$<TARGET_FILE:trovdemo>")
endif()
