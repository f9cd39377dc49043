# End-to-end tests of the Windows program under Wine, registered with ctest. They need the session
# that scripts/test-windows.sh prepares (Wine prefix, Xvfb display, COM ports); without it they skip.
enable_testing()

add_executable(tavilo-wine-probe ${CMAKE_CURRENT_LIST_DIR}/probe_win.cpp)
target_include_directories(tavilo-wine-probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavilo-wine-probe PRIVATE tavilo_host_link_win gdi32 advapi32 version)
tavilo_warnings(tavilo-wine-probe)

# The line and the store alone, against COM1 and the registry.
add_executable(tavilo-wine-parts ${CMAKE_CURRENT_LIST_DIR}/parts_win.cpp ${PROJECT_SOURCE_DIR}/serial/serial_device_win.cpp
  ${PROJECT_SOURCE_DIR}/settings/settings_store_win.cpp)
target_compile_definitions(tavilo-wine-parts PRIVATE ${tavilo_win32_definitions})
target_link_libraries(tavilo-wine-parts PRIVATE tavilo_core advapi32)
tavilo_warnings(tavilo-wine-parts)

# The Windows parts' own unit tests, run under Wine like the core's.
include(GoogleTest)
add_executable(tavilo_win_tests ${CMAKE_CURRENT_LIST_DIR}/serial_device_win_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_win_test.cpp ${PROJECT_SOURCE_DIR}/serial/serial_device_win.cpp)
target_compile_definitions(tavilo_win_tests PRIVATE ${tavilo_win32_definitions})
target_link_libraries(tavilo_win_tests PRIVATE tavilo_core GTest::gtest GTest::gtest_main)
tavilo_warnings(tavilo_win_tests)
gtest_discover_tests(tavilo_win_tests DISCOVERY_MODE PRE_TEST)

# The host link against real windows: they share the desktop with the end-to-end cases, whose sender
# would find them, so they take the session's turn.
add_executable(tavilo_win_host_link_tests ${CMAKE_CURRENT_LIST_DIR}/host_link_win_test.cpp)
target_link_libraries(tavilo_win_host_link_tests PRIVATE tavilo_host_link_win GTest::gtest GTest::gtest_main)
tavilo_warnings(tavilo_win_host_link_tests)
gtest_discover_tests(tavilo_win_host_link_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES RESOURCE_LOCK tavilo_wine_session)

find_program(TAVILO_PYTHON3 python3 REQUIRED)
# The behaviour cases of tests/e2e on this program, under the Wine session of scripts/test-windows.sh.
# One desktop, one set of COM ports and one registry: the cases take turns.
include(${PROJECT_SOURCE_DIR}/tests/e2e/e2e.cmake)
tavilo_e2e_tests(PROGRAM windows LOCK tavilo_wine_session TIMEOUT 2400 PYTHON ${TAVILO_PYTHON3}
  ENVIRONMENT "TAVILO_WINE_BIN=$<TARGET_FILE_DIR:tavilo-ptt>" "TAVILO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "TAVILO_WINE_PROBE=$<TARGET_FILE:tavilo-wine-probe>" "TAVILO_WINE_PARTS=$<TARGET_FILE:tavilo-wine-parts>")

set(tavilo_wine_cases
  registry_store
  executables
  package
  tooltips
  high_dpi
)
# Faults of the store (robustness.py), on the same session.
set(tavilo_wine_robustness_cases
  store_wrong_types
  long_values
)
# A transmitter left keyed or keyed by surprise (safety.py), on the same session.
set(tavilo_wine_safety_cases
  press_leaving_field_shows_box_first
  lamp_press_losing_capture
)
# What the operator sees and chooses (operator.py): the icon, the port's notes, the menu, the
# transmit time-out, where boxes stand; on the same session.
set(tavilo_wine_operator_cases
  window_icon
  port_failure_note
  port_note_without_box
  menu_checks
  menu_choices
  modem_line_while_keyed
  menu_about
  transmit_timeout
  transmit_timeout_off
  box_centred_at_startup
  box_centred_at_run_time
)
foreach(script IN ITEMS e2e robustness safety operator)
  set(cases tavilo_wine_cases)
  if(NOT script STREQUAL "e2e")
    set(cases tavilo_wine_${script}_cases)
  endif()
  foreach(case IN LISTS ${cases})
    add_test(NAME wine_${case}
      COMMAND ${TAVILO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/${script}.py ${case}
        --bin $<TARGET_FILE_DIR:tavilo-ptt> --build ${CMAKE_BINARY_DIR})
    # One desktop, one COM1 and one registry: the cases take turns.
    set_tests_properties(wine_${case} PROPERTIES RESOURCE_LOCK tavilo_wine_session TIMEOUT 240 SKIP_RETURN_CODE 77)
  endforeach()
endforeach()
