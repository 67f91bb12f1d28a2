# The layers' includes against their links, run as a test (cmake -P):
#   cmake -DSOURCE_DIR=<src> -DLAYERS=<build>/layers.cmake -P SorvoLayerCheck.cmake
# A file of src/<layer> (its subfolders included) may include "<other>/..." only for a layer
# that <layer> links, directly or through another layer, and may include Qt's headers only when
# it links Qt. Every layer sees all of src/ as an include folder, so an upward include would
# otherwise compile unnoticed (and link, as long as the static libraries end up together).
# LAYERS names each layer's direct dependencies, as src/CMakeLists.txt declares them.
cmake_minimum_required(VERSION 3.25)
include(${LAYERS})

# Each layer with everything it links, directly or not.
foreach(layer IN LISTS SORVO_LAYERS)
  set(reach ${layer})
  set(raw "")
  set(todo ${layer})
  while(todo)
    list(POP_FRONT todo current)
    foreach(dependency IN LISTS SORVO_DEPENDS_${current})
      list(APPEND raw ${dependency})
      if(dependency MATCHES "^sorvo_(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST reach)
        list(APPEND reach ${CMAKE_MATCH_1})
        list(APPEND todo ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endwhile()
  set(reach_${layer} ${reach})
  set(qt_${layer} FALSE)
  if(raw MATCHES "Qt6::")
    set(qt_${layer} TRUE)
  endif()
endforeach()

set(faults "")
foreach(layer IN LISTS SORVO_LAYERS)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
    foreach(line IN LISTS includes)
      if(line MATCHES "include[ \t]*\"([^/\"]+)/")
        set(other ${CMAKE_MATCH_1})
        if(NOT other IN_LIST SORVO_LAYERS)
          string(APPEND faults "  ${shown}: ${line} names no layer\n")
        elseif(NOT other IN_LIST reach_${layer})
          string(APPEND faults "  ${shown}: ${line}: ${layer} does not link ${other}\n")
        endif()
      elseif(line MATCHES "include[ \t]*<Q" AND NOT qt_${layer})
        string(APPEND faults "  ${shown}: ${line}: ${layer} does not link Qt\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that go past the layers' links:\n${faults}")
endif()
list(LENGTH SORVO_LAYERS count)
message(STATUS "The includes of ${count} layers keep to their links")
