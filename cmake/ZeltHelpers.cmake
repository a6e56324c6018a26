# zc_object_library(NAME DIR [DIR...])
# An OBJECT library of every .cpp/.c directly in the given folders. Object
# libraries are linked whole, so no class registration done from a static
# initializer can be dropped by the linker. Targets that link an object
# library directly get its objects; the others get only its usage
# requirements (include roots, dependencies).
function(zc_object_library name)
  set(sources "")
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
endfunction()

# zc_sources_below(VAR DIR [EXCLUDE_REGEX...])
# Every .cpp/.c below DIR, less those whose path matches one of the regexes.
function(zc_sources_below var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(rx IN LISTS ARGN)
    list(FILTER found EXCLUDE REGEX "${rx}")
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# zc_test_binary(NAME DIR LIBS...)
# One GoogleTest binary of every .cpp under DIR (recursively), with the shared
# test support ("support/...") reachable.
function(zc_test_binary name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock Threads::Threads)
endfunction()
