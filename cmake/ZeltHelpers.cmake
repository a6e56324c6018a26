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

# zc_copy_beside(TARGET FOLDER NAME FILES... [SUBFOLDERS dirs...])
# Copies FILES into FOLDER beside TARGET's executable (with the empty
# SUBFOLDERS inside it) before TARGET is built, and again whenever one of them
# changes. Executables that share a folder share one copy, made by the target
# NAME_<key>. Sets zc_copy_folder, zc_copy_target and zc_copy_outputs in the
# caller's scope for steps that build on the copy.
function(zc_copy_beside target folder name)
  cmake_parse_arguments(arg "" "" "SUBFOLDERS" ${ARGN})
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  set(into ${dir}/${folder})
  string(MD5 key "${into}")
  string(SUBSTRING ${key} 0 12 key)
  set(copy ${name}_${key})
  set(outputs "")
  set(subfolders "")
  foreach(file IN LISTS arg_UNPARSED_ARGUMENTS)
    get_filename_component(base ${file} NAME)
    list(APPEND outputs ${into}/${base})
  endforeach()
  foreach(sub IN LISTS arg_SUBFOLDERS)
    list(APPEND subfolders ${into}/${sub})
  endforeach()
  if(NOT TARGET ${copy})
    add_custom_command(OUTPUT ${outputs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${into} ${subfolders}
      COMMAND ${CMAKE_COMMAND} -E copy ${arg_UNPARSED_ARGUMENTS} ${into}/
      DEPENDS ${arg_UNPARSED_ARGUMENTS}
      COMMENT "Copying ${folder} into ${dir}"
      VERBATIM)
    add_custom_target(${copy} DEPENDS ${outputs})
  endif()
  add_dependencies(${target} ${copy})
  set(zc_copy_folder ${into} PARENT_SCOPE)
  set(zc_copy_target ${copy} PARENT_SCOPE)
  set(zc_copy_outputs ${outputs} PARENT_SCOPE)
endfunction()
