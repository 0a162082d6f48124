# brenvoll_module(NAME DIR [LINKS ...]): a static library made of every .cpp in DIR.
function(brenvoll_module name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_UNPARSED_ARGUMENTS} ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# brenvoll_test(NAME DIR [LINKS ...] [ENV ...]): one GoogleTest program made of every .cpp in DIR.
function(brenvoll_test name dir)
  cmake_parse_arguments(ARG "" "" "LINKS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} brenvoll_testkit GTest::gtest GTest::gmock GTest::gtest_main)
  # The environment is given by running each test through env(1): a list
  # given to the ENVIRONMENT property would keep only its first entry on its
  # way through the discovery script.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "env;${BRENVOLL_TEST_ENV};${ARG_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
