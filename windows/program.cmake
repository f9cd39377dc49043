# The Windows program: tavilo-ptt.exe (GUI) and tavilo-ptt-send.exe (console), their resources, the zip
# package, and the end-to-end tests under Wine. Included by the top-level CMakeLists.txt.
enable_language(RC)

set(tavilo_win32_definitions WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
set(tavilo_win32_resources ${CMAKE_CURRENT_LIST_DIR}/resources)

# One resource script per executable: manifest, icon and version resource from the same templates.
function(tavilo_win32_resource out name filename description)
  set(TAVILO_RC_NAME ${name})
  set(TAVILO_RC_FILENAME ${filename})
  set(TAVILO_RC_DESCRIPTION ${description})
  set(TAVILO_RC_ICON ${tavilo_win32_resources}/tavilo-ptt.ico)
  set(TAVILO_RC_TRANSMIT_ICON ${tavilo_win32_resources}/tavilo-ptt-transmit.ico)
  set(TAVILO_RC_UNCONFIRMED_ICON ${tavilo_win32_resources}/tavilo-ptt-unconfirmed.ico)
  set(TAVILO_RC_TRANSMIT_UNCONFIRMED_ICON ${tavilo_win32_resources}/tavilo-ptt-transmit-unconfirmed.ico)
  set(TAVILO_RC_NOPORT_ICON ${tavilo_win32_resources}/tavilo-ptt-noport.ico)
  set(TAVILO_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${tavilo_win32_resources}/tavilo-ptt.manifest.in ${TAVILO_RC_MANIFEST} @ONLY)
  configure_file(${tavilo_win32_resources}/tavilo-ptt.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
  set(${out} ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PARENT_SCOPE)
endfunction()

tavilo_win32_resource(tavilo_ptt_rc tavilo-ptt tavilo-ptt.exe "TAVILO Kenwood PTT")
add_executable(tavilo-ptt WIN32
  windows/main.cpp
  windows/window.cpp
  windows/controls.cpp
  windows/crash_release.cpp
  windows/keyboard.cpp
  windows/lamp.cpp
  windows/menu.cpp
  windows/message_box.cpp
  windows/notes.cpp
  windows/placement.cpp
  windows/port_list.cpp
  windows/message_hook.cpp
  windows/serial_device.cpp
  windows/settings_store.cpp
  windows/share_sockets.cpp
  windows/system_words.cpp
  windows/timers.cpp
  ${tavilo_ptt_rc}
)
target_compile_definitions(tavilo-ptt PRIVATE ${tavilo_win32_definitions})
target_link_libraries(tavilo-ptt PRIVATE tavilo_core comctl32 gdi32 user32 advapi32 ws2_32)
set_source_files_properties(${tavilo_ptt_rc} PROPERTIES OBJECT_DEPENDS
  "${tavilo_win32_resources}/tavilo-ptt.ico;${tavilo_win32_resources}/tavilo-ptt-transmit.ico;${tavilo_win32_resources}/tavilo-ptt-unconfirmed.ico;${tavilo_win32_resources}/tavilo-ptt-transmit-unconfirmed.ico;${tavilo_win32_resources}/tavilo-ptt-noport.ico;${CMAKE_CURRENT_SOURCE_DIR}/windows/window_resources.h")
tavilo_warnings(tavilo-ptt)
# The manifest comes from the resource script; Microsoft's linker would otherwise add a second one.
if(MSVC)
  target_link_options(tavilo-ptt PRIVATE /MANIFEST:NO)
endif()

# The host's side of the link, for the sender, the benchmark's sender and the Wine tests' probe.
add_library(tavilo_host_link_win STATIC tools/host_link_win.cpp)
target_compile_definitions(tavilo_host_link_win PUBLIC ${tavilo_win32_definitions})
target_link_libraries(tavilo_host_link_win PUBLIC tavilo_core user32)
tavilo_warnings(tavilo_host_link_win)

tavilo_win32_resource(tavilo_send_rc tavilo-ptt-send tavilo-ptt-send.exe "TAVILO Kenwood PTT host message sender")
add_executable(tavilo-ptt-send tools/send_win.cpp ${tavilo_send_rc})
target_link_libraries(tavilo-ptt-send PRIVATE tavilo_host_link_win)
tavilo_tool(tavilo-ptt-send)
if(MSVC)
  target_link_options(tavilo-ptt-send PRIVATE /MANIFEST:NO)
endif()

# The zip for Windows users: both programs, the read-me and the licence, built with `cpack` in the build
# directory. The read-me is docs/windows.md as plain text for Notepad, without the developers' section;
# both texts get CRLF line ends.
find_program(TAVILO_PYTHON3 python3 REQUIRED)
set(tavilo_text_for_windows ${CMAKE_CURRENT_SOURCE_DIR}/cmake/text_for_windows.py)
set(tavilo_readme_txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
set(tavilo_license_txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
add_custom_command(OUTPUT ${tavilo_readme_txt}
  COMMAND ${TAVILO_PYTHON3} ${tavilo_text_for_windows} --markdown
    ${CMAKE_CURRENT_SOURCE_DIR}/docs/windows.md ${tavilo_readme_txt}
  DEPENDS ${tavilo_text_for_windows} ${CMAKE_CURRENT_SOURCE_DIR}/docs/windows.md
  COMMENT "README.txt for the Windows zip"
  VERBATIM)
add_custom_command(OUTPUT ${tavilo_license_txt}
  COMMAND ${TAVILO_PYTHON3} ${tavilo_text_for_windows} ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${tavilo_license_txt}
  DEPENDS ${tavilo_text_for_windows} ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
  COMMENT "LICENSE.txt for the Windows zip"
  VERBATIM)
add_custom_target(tavilo-windows-texts ALL DEPENDS ${tavilo_readme_txt} ${tavilo_license_txt})
install(TARGETS tavilo-ptt tavilo-ptt-send RUNTIME DESTINATION .)
install(FILES ${tavilo_readme_txt} ${tavilo_license_txt} DESTINATION .)
# The installer (CPack's NSIS generator) from windows/package/NSIS.template.in; `cpack -G ZIP` or
# `-G NSIS` makes one, scripts/package.sh both.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavilo-ptt)
set(CPACK_PACKAGE_VENDOR ${TAVILO_PUBLISHER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tavilo-ptt-${PROJECT_VERSION}-win64)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows/package)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/windows/package/cpack_generator.cmake)
set(CPACK_TAVILO_PRODUCT "TAVILO Kenwood PTT")
set(CPACK_TAVILO_COPYRIGHT "${TAVILO_COPYRIGHT}")
set(CPACK_TAVILO_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_TAVILO_REPORT_PROBLEMS "${TAVILO_REPORT_PROBLEMS}")
set(CPACK_TAVILO_ICON "${tavilo_win32_resources}/tavilo-ptt.ico")
include(CPack)

if(TAVILO_TESTS)
  include(${CMAKE_CURRENT_SOURCE_DIR}/tests/windows/tests.cmake)
endif()
