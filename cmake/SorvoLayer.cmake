# One static library per layer of the program: every .cpp of src/<layer> belongs to it.
# New files are picked up at the next build without touching the CMake files.
function(sorvo_add_layer layer)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp ${CMAKE_SOURCE_DIR}/src/${layer}/*.h
    ${CMAKE_SOURCE_DIR}/src/${layer}/*.qrc)
  add_library(sorvo_${layer} STATIC ${sources})
  # For the test that holds each layer's includes to its links (cmake/SorvoLayerCheck.cmake).
  set_property(GLOBAL APPEND PROPERTY SORVO_LAYERS ${layer})
  set_property(GLOBAL PROPERTY SORVO_LAYER_DEPENDS_${layer} ${ARG_DEPENDS})
  target_include_directories(sorvo_${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(sorvo_${layer} PUBLIC ${ARG_DEPENDS})
  sorvo_strict_warnings(sorvo_${layer})
endfunction()

function(sorvo_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(SORVO_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror -Wno-error=deprecated-declarations)
  endif()
endfunction()

# One test program per layer: every .cpp of tests/<layer>, with the shared test main.
function(sorvo_add_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "DEPENDS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${layer}/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/${layer}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${layer} ${sources})
  set_target_properties(test_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(test_${layer} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(test_${layer} PRIVATE sorvo_testsupport ${ARG_DEPENDS})
  sorvo_strict_warnings(test_${layer})
  gtest_discover_tests(test_${layer}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}" TIMEOUT ${DART_TESTING_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
