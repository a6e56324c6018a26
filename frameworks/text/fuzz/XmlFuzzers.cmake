# libFuzzer targets of the XML parser and the MO loader of the translation
# table. They reach most of the framework (strings, entities, dictionaries,
# streams), so they compile all of its sources but the allocator, with the
# platform allocator of FuzzMemory.cpp in its place.

file(GLOB_RECURSE zc_fuzz_text_all CONFIGURE_DEPENDS ${ZC_TEXT}/*.cpp)
list(FILTER zc_fuzz_text_all EXCLUDE REGEX "/frameworks/text/(fuzz|debug_malloc|platform/memory)/")
list(FILTER zc_fuzz_text_all EXCLUDE REGEX "/frameworks/text/memory/CoreMemory\\.cpp$")
# The lock-free stacks need 16-byte atomics that these targets never use.
list(FILTER zc_fuzz_text_all EXCLUDE REGEX "/frameworks/text/(platform/)?threads/LockFreeStack")
file(GLOB zc_fuzz_values CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/library/core/values/*.cpp)

foreach(fuzzer XmlParserFuzzer MoFileFuzzer)
  add_executable(${fuzzer} ${fuzzer}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/FuzzMemory.cpp ${zc_fuzz_text_all}
                           ${zc_fuzz_portable} ${zc_fuzz_values})
  target_compile_options(${fuzzer} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                                           -fno-omit-frame-pointer -g -O1)
  target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(${fuzzer} PRIVATE ${ZC_TEXT} ${ZC_TEXT}/include
                                            ${PROJECT_SOURCE_DIR}/library/core/portable/include
                                            ${PROJECT_SOURCE_DIR}/library/core/values/include)
  target_link_libraries(${fuzzer} PRIVATE ZLIB::ZLIB EXPAT::EXPAT ICU::uc ICU::i18n PkgConfig::PCRE2 Threads::Threads
                                          ${CMAKE_DL_LIBS})
endforeach()
