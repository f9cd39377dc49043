# The Debian package of the Linux program, made by CPack's DEB generator (scripts/package.sh): the programs
# stripped, the packages of their libraries found by dpkg-shlibdeps, a manual page for each program made
# from its --help by help2man, the read-me, the changelog and the copyright (Debian's machine-readable
# format, from LICENSE), the AppStream metainfo, the desktop file and the icons. The install rules serve
# `cmake --install` as well. Included by linux/program.cmake.
option(TAVILO_MANPAGES "Make the manual pages with help2man (scripts/package.sh turns it on)" OFF)

set(tavilo_package_source ${CMAKE_CURRENT_LIST_DIR}/package)
set(tavilo_package_build ${CMAKE_BINARY_DIR}/package)
set(tavilo_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tavilo-ptt)
file(MAKE_DIRECTORY ${tavilo_package_build})

# The changelog's newest entry names the release: its version must be the project's, and its date and
# signature are the release date and the package's maintainer.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tavilo_package_source}/changelog
  ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${tavilo_package_source}/changelog tavilo_changelog)
list(GET tavilo_changelog 0 tavilo_changelog_head)
if(NOT tavilo_changelog_head MATCHES "^tavilo-ptt \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "linux/package/changelog begins with '${tavilo_changelog_head}', "
    "not an entry for version ${PROJECT_VERSION}")
endif()
foreach(line IN LISTS tavilo_changelog)
  if(line MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(tavilo_maintainer "${CMAKE_MATCH_1}")
    set(day "${CMAKE_MATCH_2}")
    set(year "${CMAKE_MATCH_4}")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_3}" month)
    if(month LESS 0)
      message(FATAL_ERROR "linux/package/changelog: no month '${CMAKE_MATCH_3}' in '${line}'")
    endif()
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" length)
    if(length EQUAL 1)
      set(day "0${day}")
    endif()
    if(month LESS 10)
      set(month "0${month}")
    endif()
    set(TAVILO_RELEASE_DATE "${year}-${month}-${day}")
    break()
  endif()
endforeach()
if(NOT TAVILO_RELEASE_DATE)
  message(FATAL_ERROR "linux/package/changelog: the newest entry has no signature line with a date")
endif()

# The copyright file: every file under the licence of LICENSE, its text as the License paragraph.
string(REGEX REPLACE "^Copyright \\(c\\) " "" tavilo_copyright_holders "${TAVILO_COPYRIGHT}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tavilo_licence_text)
string(REPLACE "\n" ";" tavilo_licence_lines "${tavilo_licence_text}")
set(tavilo_licence_body "")
set(tavilo_past_copyright OFF)
foreach(line IN LISTS tavilo_licence_lines)
  if(tavilo_past_copyright)
    if(line STREQUAL "")
      string(APPEND tavilo_licence_body " .\n")
    else()
      string(APPEND tavilo_licence_body " ${line}\n")
    endif()
  elseif(line MATCHES "^Copyright ")
    set(tavilo_past_copyright ON)
  endif()
endforeach()
# Neither the blank line after the copyright line nor the file's last line end is part of the text.
string(REGEX REPLACE "^ \\.\n" "" tavilo_licence_body "${tavilo_licence_body}")
string(REGEX REPLACE "( \\.\n)+$" "" tavilo_licence_body "${tavilo_licence_body}")
file(WRITE ${tavilo_package_build}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: tavilo-ptt\n"
  "Upstream-Contact: ${TAVILO_REPORT_PROBLEMS}\n"
  "Source: ${PROJECT_HOMEPAGE_URL}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${tavilo_copyright_holders}\n"
  "License: Expat\n"
  "${tavilo_licence_body}")

configure_file(${tavilo_package_source}/tavilo-ptt.metainfo.xml.in
  ${tavilo_package_build}/${TAVILO_APP_ID}.metainfo.xml @ONLY)

# Debian wants the changelog and the manual pages compressed, without a time stamp in the archive.
find_program(TAVILO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${tavilo_package_build}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${tavilo_package_source}/changelog ${tavilo_package_build}/changelog
  COMMAND ${TAVILO_GZIP} -9nf ${tavilo_package_build}/changelog
  DEPENDS ${tavilo_package_source}/changelog
  COMMENT "changelog.gz for the package"
  VERBATIM)
set(tavilo_package_files ${tavilo_package_build}/changelog.gz)

if(TAVILO_MANPAGES)
  find_program(TAVILO_HELP2MAN help2man REQUIRED)
  # What every page says at its end: where to report problems, the copyright and the licence.
  file(WRITE ${tavilo_package_build}/common.h2m
    "[REPORTING BUGS]\nReport problems at ${TAVILO_REPORT_PROBLEMS}.\n"
    "[COPYRIGHT]\n${TAVILO_COPYRIGHT}\n.br\nFree software under the ${TAVILO_LICENCE}.\n")
  foreach(tool tavilo-ptt tavilo-ptt-send tavilo-radio-sim)
    set(page ${tavilo_package_build}/${tool}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${TAVILO_HELP2MAN} --no-info --source "TAVILO Kenwood PTT ${PROJECT_VERSION}"
        --include ${tavilo_package_source}/${tool}.h2m --include ${tavilo_package_build}/common.h2m
        --output ${page} "${tavilo_package_source}/help-for-man.sh $<TARGET_FILE:${tool}>"
      COMMAND ${TAVILO_GZIP} -9nf ${page}
      DEPENDS ${tool} ${tavilo_package_source}/${tool}.h2m ${tavilo_package_build}/common.h2m
        ${tavilo_package_source}/help-for-man.sh
      COMMENT "The manual page of ${tool}"
      VERBATIM)
    list(APPEND tavilo_package_files ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
endif()
add_custom_target(tavilo-package-files ALL DEPENDS ${tavilo_package_files})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${tavilo_package_build}/copyright ${tavilo_package_build}/changelog.gz
  DESTINATION ${tavilo_doc_dir})
# The users' pages the README links to, where its links lead.
install(FILES ${PROJECT_SOURCE_DIR}/docs/linux.md ${PROJECT_SOURCE_DIR}/docs/sharing.md DESTINATION ${tavilo_doc_dir}/docs)
install(FILES ${tavilo_package_build}/${TAVILO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavilo-ptt)
set(CPACK_PACKAGE_VENDOR ${TAVILO_PUBLISHER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${tavilo_maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its X11 platform plugin at run time, so no library the programs link names its package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "key a Kenwood transceiver for the TAVILO host program")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The TAVILO host program asks for transmit or receive with an X11 client
message to this program's window; the program writes the radio's CAT command,
TX; or RX;, to the chosen serial port and turns its lamp red or green.

The package holds the program, tavilo-ptt-send, which plays the host from a
shell, and tavilo-radio-sim, a simulated Kenwood radio on a pseudo-terminal.")
include(CPack)
