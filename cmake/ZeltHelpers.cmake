# zc_object_library(NAME DIR [DIR...])
# An OBJECT library of every .cpp/.c directly in the given folders. Object
# libraries are linked whole, so no class registration done from a static
# initializer can be dropped by the linker.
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

# zc_test_binary(NAME DIR LIBS...)
# One GoogleTest binary of every .cpp under DIR (recursively).
function(zc_test_binary name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock Threads::Threads)
endfunction()
