# The behaviour cases of tests/e2e, registered for one program: one ctest per case file of each folder
# (ptt, serial, settings, mainwindow, and the program's own linux or windows), named
# <program>_e2e_<folder>_<file> without the file's test_ (the program's own folder: platform), so
# linux_e2e_ptt_flood runs tests/e2e/ptt/test_flood.py and -R linux_e2e_ptt the whole folder; labelled e2e.
# A new case file needs no line here. Each file runs in a session of its own (scripts/lib/test-session.sh:
# display, scratch folder, Wine prefix, device guard), so the files run side by side; TIMEOUT bounds a
# file's own run, ctest's limit also covers the wait for a slot. The script that prepares the platform
# names the driver.
#   tavilo_e2e_tests(PROGRAM linux|windows TIMEOUT seconds PYTHON python ENVIRONMENT entries...)
function(tavilo_e2e_tests)
  cmake_parse_arguments(PARSE_ARGV 0 e2e "" "PROGRAM;TIMEOUT;PYTHON" "ENVIRONMENT")
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${root}/*/__init__.py)
  foreach(entry IN LISTS entries)
    get_filename_component(dir ${entry} DIRECTORY)
    get_filename_component(folder ${dir} NAME)
    if(folder STREQUAL "linux" OR folder STREQUAL "windows")
      if(NOT folder STREQUAL e2e_PROGRAM)
        continue()
      endif()
      set(group ${e2e_PROGRAM}_e2e_platform)
    else()
      set(group ${e2e_PROGRAM}_e2e_${folder})
    endif()
    file(GLOB cases CONFIGURE_DEPENDS ${dir}/test_*.py)
    foreach(case IN LISTS cases)
      get_filename_component(file ${case} NAME)
      get_filename_component(stem ${case} NAME_WE)
      string(REGEX REPLACE "^test_" "" stem ${stem})
      set(name ${group}_${stem})
      add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/lib/test-session.sh ${name} ${e2e_PROGRAM} ${e2e_TIMEOUT}
          ${e2e_PYTHON} ${root}/run.py ${folder} ${file}
        WORKING_DIRECTORY ${root})
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${e2e_ENVIRONMENT};PYTHONDONTWRITEBYTECODE=1"
        LABELS e2e TIMEOUT 7200 SKIP_RETURN_CODE 77)
    endforeach()
  endforeach()
endfunction()
