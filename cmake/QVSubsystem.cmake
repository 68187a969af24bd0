# qv_add_subsystem(<target> <folder> [DEPENDS <targets>...])
# One static library per source folder; every .cpp under the folder belongs to it, so adding a
# class is adding its two files.
function(qv_add_subsystem target folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    qv_unity_build(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# qv_add_test_suite(<name> <folder> MAIN <main library> DEPENDS <targets>... [THREADED <gtest filter>]
#                   [LONG <gtest filter>] [SANITIZED <gtest filter>])
# One GoogleTest executable per test folder, its cases registered with CTest; it links its main
# (one of the tests/common mains) and the libraries its tests reach. The cases that
# THREADED matches (a GoogleTest filter: patterns joined by ':') run threads and carry the CTest
# label "threaded" (ctest -L threaded), the set that CI runs under ThreadSanitizer; building the
# target qv_threaded_tests builds every executable that has such cases. The cases that LONG
# matches (none of them threaded) carry the label "long": the long play scenarios, which the
# normal suite runs and the sanitizer suites leave out. With SANITIZED, the AddressSanitizer suite
# runs only the cases it matches besides the threaded ones: the others (neither threaded, long nor
# sanitized) carry the label "plain", which that suite leaves out. PROPERTIES go to every case of the
# executable (e.g. LABELS, RUN_SERIAL, COST; with threaded or long cases, no LABELS).
function(qv_add_test_suite name folder)
  cmake_parse_arguments(ARG "" "MAIN;THREADED;LONG;SANITIZED" "DEPENDS;PROPERTIES" ${ARGN})
  # A source folder with subfolders has its tests in the same subfolders: one executable still.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  # Files of a test library that several executables link (QV_TEST_SHARED_SOURCES) are not
  # compiled again into the executable of their folder.
  if(sources AND QV_TEST_SHARED_SOURCES)
    list(REMOVE_ITEM sources ${QV_TEST_SHARED_SOURCES})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_MAIN} ${ARG_DEPENDS})
  qv_unity_build(${name})
  if(NOT TARGET qv_threaded_tests)
    add_custom_target(qv_threaded_tests)
  endif()
  # CTest starts the costliest tests first in a parallel run (from the last run's times, or
  # the COST property on a fresh build): the long scenarios get a high cost so that none of
  # them starts last and holds up the end of the run.
  set(discover WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests" DISCOVERY_TIMEOUT 60)
  if(ARG_THREADED OR ARG_LONG)
    # The cases of neither set, then each set with its label.
    set(sets ${ARG_THREADED} ${ARG_LONG})
    string(JOIN ":" others ${sets})
    if(ARG_SANITIZED)
      # The sanitized cases of neither set, then the rest of them, labelled "plain".
      gtest_discover_tests(${name} ${discover} TEST_FILTER "${ARG_SANITIZED}-${others}"
                           PROPERTIES ${ARG_PROPERTIES})
      gtest_discover_tests(${name} ${discover} TEST_FILTER "-${others}:${ARG_SANITIZED}"
                           PROPERTIES ${ARG_PROPERTIES} LABELS plain)
    elseif(ARG_PROPERTIES)
      gtest_discover_tests(${name} ${discover} TEST_FILTER "-${others}" PROPERTIES ${ARG_PROPERTIES})
    else()
      gtest_discover_tests(${name} ${discover} TEST_FILTER "-${others}")
    endif()
    if(ARG_THREADED)
      gtest_discover_tests(${name} ${discover} TEST_FILTER "${ARG_THREADED}"
                           PROPERTIES ${ARG_PROPERTIES} LABELS threaded)
      add_dependencies(qv_threaded_tests ${name})
    endif()
    if(ARG_LONG)
      gtest_discover_tests(${name} ${discover} TEST_FILTER "${ARG_LONG}"
                           PROPERTIES ${ARG_PROPERTIES} LABELS long COST 10000)
    endif()
  elseif(ARG_PROPERTIES)
    gtest_discover_tests(${name} ${discover} PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} ${discover})
  endif()
endfunction()
