# The install rules and the packages, for the programs that CMakeLists.txt
# builds: `replaygen`, and `archive_program`, the one the .tar.gz takes.
include(GNUInstallDirs)
set(CPACK_PACKAGE_CONTACT "replaygen team <replaygen@example.org>")
if(WIN32)
  # A Windows user unzips one folder: the program beside its README, its
  # manual as a page that a browser shows, and the examples.
  install(TARGETS replaygen RUNTIME DESTINATION .)
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION .)
  install(DIRECTORY examples DESTINATION .)
  find_program(MANDOC mandoc)
  if(MANDOC)
    add_custom_command(OUTPUT replaygen.html
      COMMAND ${MANDOC} -T html ${PROJECT_SOURCE_DIR}/doc/replaygen.1 > replaygen.html
      DEPENDS doc/replaygen.1)
    add_custom_target(html_manual ALL DEPENDS replaygen.html)
    install(FILES ${PROJECT_BINARY_DIR}/replaygen.html DESTINATION .)
  else()
    message(WARNING "mandoc not found: the .zip gets no manual; install Debian's mandoc")
  endif()
else()
  # The manual page and the changelog compressed, the changelog and the
  # licence in Debian's forms, as Debian's packages have them.
  find_program(GZIP gzip REQUIRED)
  set(debian_docs ${PROJECT_BINARY_DIR}/debian)
  add_custom_command(
    OUTPUT ${debian_docs}/replaygen.1.gz ${debian_docs}/changelog.gz ${debian_docs}/copyright
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${debian_docs}
      -DMAINTAINER=${CPACK_PACKAGE_CONTACT} -P ${PROJECT_SOURCE_DIR}/cmake/debian_docs.cmake
    COMMAND ${GZIP} -9nf ${debian_docs}/replaygen.1 ${debian_docs}/changelog
    DEPENDS doc/replaygen.1 CHANGELOG.md LICENSE cmake/debian_docs.cmake
    VERBATIM)
  add_custom_target(debian_docs ALL DEPENDS ${debian_docs}/replaygen.1.gz)
  install(TARGETS replaygen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  # Only into the .tar.gz, in the other's place.
  install(TARGETS ${archive_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT archive_program EXCLUDE_FROM_ALL)
  set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME documents)
  install(FILES ${debian_docs}/replaygen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md LICENSE ${debian_docs}/copyright ${debian_docs}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES examples/requests.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

# `cpack` in the build directory: a .deb and a .tar.gz on Linux, a .zip for
# Windows; the .tar.gz alone from a cross build, whose programs are all static.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "replaygen reads a list of timed requests, one word each such as [1.5]go, and
writes a Python script that starts a Java program and feeds it each request at
its time. Use it to replay a recorded or hand-written test load into a program
under test; each request is sent at its time rounded to a tenth of a second.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_staging.cmake)
set(CPACK_REPLAYGEN_STRIP ${CMAKE_STRIP})
set(CPACK_REPLAYGEN_PROGRAM ${CMAKE_INSTALL_BINDIR}/replaygen)
set(CPACK_REPLAYGEN_LICENSE ${CMAKE_INSTALL_DOCDIR}/LICENSE)
set(CPACK_REPLAYGEN_NO_STATIC_PROGRAM "${no_static_program}")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Each package's program, and time stamps from SOURCE_DATE_EPOCH, so that
# packages of one commit are the same bytes.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_config.cmake)
set(CPACK_REPLAYGEN_ARCHIVE_PROJECTS
  ${PROJECT_BINARY_DIR} ${PROJECT_NAME} archive_program /
  ${PROJECT_BINARY_DIR} ${PROJECT_NAME} documents /)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CMAKE_CROSSCOMPILING)
  set(CPACK_GENERATOR TGZ)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})  # one .tar.gz for each processor
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
