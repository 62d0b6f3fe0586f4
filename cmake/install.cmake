# Installation and the Debian package:
#   cmake --install build --prefix DIR
#   cd build && cpack -G DEB
include(GNUInstallDirs)

install(TARGETS trovutil RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET trovtune)
  install(TARGETS trovtune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The pages carry the project's version and are installed gzipped, as Debian
# wants them; -n keeps the package the same from one build to the next.
set(TROV_PAGES trovutil.1)
if(TARGET trovtune)
  list(APPEND TROV_PAGES trovtune.1)
endif()
set(TROV_GZIPPED)
foreach(page ${TROV_PAGES})
  configure_file(${PROJECT_SOURCE_DIR}/docs/${page} ${PROJECT_BINARY_DIR}/${page} @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${page}.gz
                     COMMAND gzip -9 -n -c ${page} > ${page}.gz
                     DEPENDS ${PROJECT_BINARY_DIR}/${page}
                     WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  list(APPEND TROV_GZIPPED ${PROJECT_BINARY_DIR}/${page}.gz)
  install(FILES ${PROJECT_BINARY_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                   COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG > changelog.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG
                   WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
add_custom_target(trov_documents ALL DEPENDS ${TROV_GZIPPED} ${PROJECT_BINARY_DIR}/changelog.gz)

# The copyright file in Debian's machine-readable form, its licence text taken
# from LICENSE (the Expat licence, as Debian calls MIT's).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE TROV_LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" TROV_NOTICE "${TROV_LICENSE}")
set(TROV_HOLDERS "${CMAKE_MATCH_1}")
# The terms: what follows the notice, each line indented, a blank line as " .".
string(FIND "${TROV_LICENSE}" "${TROV_NOTICE}" TROV_AT)
string(LENGTH "${TROV_NOTICE}" TROV_NOTICE_LENGTH)
math(EXPR TROV_AT "${TROV_AT} + ${TROV_NOTICE_LENGTH}")
string(SUBSTRING "${TROV_LICENSE}" ${TROV_AT} -1 TROV_LICENSE_TERMS)
string(STRIP "${TROV_LICENSE_TERMS}" TROV_LICENSE_TERMS)
string(REPLACE "\n\n" "\n.\n" TROV_LICENSE_TERMS "${TROV_LICENSE_TERMS}")
string(REPLACE "\n" "\n " TROV_LICENSE_TERMS "${TROV_LICENSE_TERMS}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: trovutil

Files: *
Copyright: ${TROV_HOLDERS}
License: Expat
 ${TROV_LICENSE_TERMS}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/NOT-BUGS.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/trovutil-purge.crontab
          ${PROJECT_SOURCE_DIR}/examples/trovutil-purge@.service
          ${PROJECT_SOURCE_DIR}/examples/trovutil-purge@.timer
          ${PROJECT_SOURCE_DIR}/examples/bbs-timed-event.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Where bash-completion looks for a command's completion when it is first typed.
install(FILES ${PROJECT_SOURCE_DIR}/completions/trovutil
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovutil)
set(CPACK_PACKAGE_VENDOR "trovutil developers")
set(CPACK_PACKAGE_CONTACT "trovutil developers <trovutil@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "trovutil developers <trovutil@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "system operator's utility of the Trov door game")
# The summary above is the first line; this the rest, one string.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Trov is a dungeon door game of a bulletin-board system. trovutil works on
the game's files: it turns level drawings into levels and shows them, edits
and deletes players, reads and writes the players' mail, and purges idle
players, by hand or from a nightly job.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Printing levels goes through lp.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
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
  set(TROV_INSTALL_TESTS install_tree debian_package manual_page option_lists scheduler_units
                         nightly_purge bash_completion)
  # lintian judges the package as shipped: hardened, not sanitized.
  if(NOT TROV_SANITIZE)
    list(APPEND TROV_INSTALL_TESTS debian_lintian)
  endif()
  foreach(name ${TROV_INSTALL_TESTS})
    add_test(NAME ${name}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/${name}_test.sh
                     ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS install TIMEOUT 300 SKIP_RETURN_CODE 77)
  endforeach()
  # `cmake --install` rewrites the build's install_manifest.txt each time.
  set_tests_properties(install_tree scheduler_units nightly_purge debian_package bash_completion
                       PROPERTIES RESOURCE_LOCK trov_install)
  if(TEST debian_lintian)
    set_tests_properties(debian_lintian PROPERTIES RESOURCE_LOCK trov_install)
  endif()
  set_tests_properties(nightly_purge PROPERTIES ENVIRONMENT "TROVDEMO=$<TARGET_FILE:trovdemo>")
endif()
