# The behaviour cases of tests/e2e, registered for one program: one ctest per folder of cases (ptt,
# serial, settings, mainwindow, and the program's own linux or windows), named <program>_e2e_<folder>
# (the program's own folder: <program>_e2e_platform). unittest discovery finds the cases inside, so a new
# case file needs no line here. The script that prepares the platform names the driver.
#   tavilo_e2e_tests(PROGRAM linux|windows LOCK resource-lock TIMEOUT seconds ENVIRONMENT entries...)
function(tavilo_e2e_tests)
  cmake_parse_arguments(PARSE_ARGV 0 e2e "" "PROGRAM;LOCK;TIMEOUT;PYTHON" "ENVIRONMENT")
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${root}/*/__init__.py)
  foreach(entry IN LISTS entries)
    get_filename_component(folder ${entry} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    if(folder STREQUAL "linux" OR folder STREQUAL "windows")
      if(NOT folder STREQUAL e2e_PROGRAM)
        continue()
      endif()
      set(name ${e2e_PROGRAM}_e2e_platform)
    else()
      set(name ${e2e_PROGRAM}_e2e_${folder})
    endif()
    add_test(NAME ${name} COMMAND ${e2e_PYTHON} ${root}/run.py ${folder} WORKING_DIRECTORY ${root})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${e2e_ENVIRONMENT};PYTHONDONTWRITEBYTECODE=1"
      RESOURCE_LOCK ${e2e_LOCK} TIMEOUT ${e2e_TIMEOUT} SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
