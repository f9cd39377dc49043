# The Linux program: Qt 6 Widgets window, QSerialPort line, QSettings INI store, host message over X11.
find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets SerialPort Network)
find_package(X11 REQUIRED)
if(NOT TARGET X11::xcb)
  message(FATAL_ERROR "libxcb (libxcb1-dev) is needed for the host message link")
endif()

# The front end, apart from main(), so that the in-process tests can build the window around the core.
add_library(tavilo_qt STATIC
  linux/client_messages.cpp
  linux/close_request.cpp
  linux/controls.cpp
  linux/message_box.cpp
  linux/window.cpp
  linux/x11.cpp
  linux/x11_window.cpp
  linux/message_hook.cpp
  linux/permission_hint.cpp
  linux/serial_device.cpp
  linux/config_file.cpp
  linux/settings_store.cpp
  linux/share_sockets.cpp
)
target_link_libraries(tavilo_qt PUBLIC tavilo_core Qt6::Widgets Qt6::SerialPort Qt6::Network X11::xcb)
set_target_properties(tavilo_qt PROPERTIES AUTOMOC ON)
tavilo_warnings(tavilo_qt)

add_executable(tavilo-ptt linux/main.cpp linux/shutdown.cpp)
qt_add_resources(tavilo-ptt icons PREFIX /icons BASE resources/icons FILES
  resources/icons/tavilo-ptt-16.png resources/icons/tavilo-ptt-32.png resources/icons/tavilo-ptt-48.png
  resources/icons/tavilo-ptt-transmit-16.png resources/icons/tavilo-ptt-transmit-32.png
  resources/icons/tavilo-ptt-transmit-48.png
  resources/icons/tavilo-ptt-unconfirmed-16.png resources/icons/tavilo-ptt-unconfirmed-32.png
  resources/icons/tavilo-ptt-unconfirmed-48.png resources/icons/tavilo-ptt-transmit-unconfirmed-16.png
  resources/icons/tavilo-ptt-transmit-unconfirmed-32.png resources/icons/tavilo-ptt-transmit-unconfirmed-48.png
  resources/icons/tavilo-ptt-noport-16.png resources/icons/tavilo-ptt-noport-32.png
  resources/icons/tavilo-ptt-noport-48.png)
target_link_libraries(tavilo-ptt PRIVATE tavilo_qt)
tavilo_warnings(tavilo-ptt)

# The host's side of the link, one for the sender and the benchmark alike.
add_library(tavilo_host_link_x11 STATIC tools/host_link_x11.cpp)
target_link_libraries(tavilo_host_link_x11 PUBLIC tavilo_core X11::X11)
tavilo_warnings(tavilo_host_link_x11)

# The radio's pseudo-terminal, for the simulated radio, the benchmark and the in-process tests.
add_library(tavilo_pty_pair STATIC tools/pty_pair.cpp)
target_include_directories(tavilo_pty_pair PUBLIC ${PROJECT_SOURCE_DIR})
tavilo_warnings(tavilo_pty_pair)

# The host's part, for tests, benchmarks and users' scripts.
add_executable(tavilo-ptt-send tools/send_x11.cpp)
target_link_libraries(tavilo-ptt-send PRIVATE tavilo_host_link_x11)
tavilo_tool(tavilo-ptt-send)

# A radio on a pseudo-terminal, for trying the program without hardware: its answers and options apart
# from main(), for the in-process tests.
add_library(tavilo_radio_sim STATIC tools/kenwood_radio.cpp tools/radio_sim_options.cpp)
target_include_directories(tavilo_radio_sim PUBLIC ${PROJECT_SOURCE_DIR})
tavilo_warnings(tavilo_radio_sim)
add_executable(tavilo-radio-sim tools/radio_sim.cpp)
target_link_libraries(tavilo-radio-sim PRIVATE tavilo_pty_pair tavilo_radio_sim)
tavilo_tool(tavilo-radio-sim)

include(GNUInstallDirs)
install(TARGETS tavilo-ptt tavilo-ptt-send tavilo-radio-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES linux/tavilo-ptt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES resources/icons/tavilo-ptt-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tavilo-ptt.png)
endforeach()
install(FILES resources/icons/tavilo-ptt.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)

if(TAVILO_TESTS)
  enable_testing()
  add_subdirectory(tests/linux)
endif()
