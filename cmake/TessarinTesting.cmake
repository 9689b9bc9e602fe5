# tessarin_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...])
# Builds one GoogleTest program and registers its cases with CTest. Test programs are built into
# build/tests/ so they never clutter the program folder.
find_package(GTest REQUIRED)
include(GoogleTest)

function(tessarin_add_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${ARG_NAME} PRIVATE
    TESSARIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TESSARIN_PROGRAM_DIR="${TESSARIN_PROGRAM_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${ARG_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
  # Every test runs with the toolkit's UI-thread checks on (vornui/ThreadCheck.h), and with the
  # environment given. The discovery above cannot pass a property of several values (each
  # further entry would be read as a property name), so a file CTest reads after the discovered
  # tests sets it on all of them.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_environment.cmake)
  file(WRITE ${environment_file}
       "if(${ARG_NAME}_TESTS)\n"
       "  set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES ENVIRONMENT\n"
       "                       [==[VORNUI_THREAD_CHECKS=1;${ARG_ENVIRONMENT}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()
