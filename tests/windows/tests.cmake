# The Windows program's tests under Wine, registered with ctest. In process (the parts' unit tests, the
# host link) in the Wine prefix and display that scripts/test-windows.sh prepares; end to end, each folder
# of tests/e2e in a session of its own (scripts/lib/test-session.sh: prefix, display, COM ports).
enable_testing()

add_executable(tavilo-wine-probe ${CMAKE_CURRENT_LIST_DIR}/probe.cpp)
target_include_directories(tavilo-wine-probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavilo-wine-probe PRIVATE tavilo_host_link_win gdi32 advapi32 version)
tavilo_warnings(tavilo-wine-probe)

# The line and the store alone, against COM1 and the registry.
add_executable(tavilo-wine-parts ${CMAKE_CURRENT_LIST_DIR}/parts.cpp ${PROJECT_SOURCE_DIR}/windows/serial_device.cpp
  ${PROJECT_SOURCE_DIR}/windows/system_words.cpp ${PROJECT_SOURCE_DIR}/windows/settings_store.cpp)
target_compile_definitions(tavilo-wine-parts PRIVATE ${tavilo_win32_definitions})
target_link_libraries(tavilo-wine-parts PRIVATE tavilo_core advapi32)
tavilo_warnings(tavilo-wine-parts)

# The Windows parts' own unit tests, run under Wine like the core's.
include(GoogleTest)
add_executable(tavilo_win_tests ${CMAKE_CURRENT_LIST_DIR}/serial_device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp ${CMAKE_CURRENT_LIST_DIR}/menu_test.cpp
  ${PROJECT_SOURCE_DIR}/windows/serial_device.cpp ${PROJECT_SOURCE_DIR}/windows/system_words.cpp
  ${PROJECT_SOURCE_DIR}/windows/menu.cpp)
target_compile_definitions(tavilo_win_tests PRIVATE ${tavilo_win32_definitions})
target_link_libraries(tavilo_win_tests PRIVATE tavilo_core GTest::gtest GTest::gtest_main user32)
tavilo_warnings(tavilo_win_tests)
gtest_discover_tests(tavilo_win_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# The host link against real windows: each one's sender would find the others' windows on the desktop
# they share, so they take turns.
add_executable(tavilo_win_host_link_tests ${CMAKE_CURRENT_LIST_DIR}/host_link_test.cpp)
target_link_libraries(tavilo_win_host_link_tests PRIVATE tavilo_host_link_win GTest::gtest GTest::gtest_main)
tavilo_warnings(tavilo_win_host_link_tests)
gtest_discover_tests(tavilo_win_host_link_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES RESOURCE_LOCK tavilo_wine_desktop)

find_program(TAVILO_PYTHON3 python3 REQUIRED)
# The behaviour cases of tests/e2e on this program: each case file with a prefix, a desktop, COM ports and a
# registry of its own, so the files run side by side.
include(${PROJECT_SOURCE_DIR}/tests/e2e/e2e.cmake)
tavilo_e2e_tests(PROGRAM windows TIMEOUT 1800 PYTHON ${TAVILO_PYTHON3}
  ENVIRONMENT "TAVILO_WINE_BIN=$<TARGET_FILE_DIR:tavilo-ptt>" "TAVILO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "TAVILO_WINE_PROBE=$<TARGET_FILE:tavilo-wine-probe>" "TAVILO_WINE_PARTS=$<TARGET_FILE:tavilo-wine-parts>")
