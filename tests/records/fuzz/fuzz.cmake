# The keyed unarchiver's fuzz target. Every build compiles it with a small
# driver that replays its seeds and the inputs it once found (a CTest test),
# so that it keeps building and passing.
add_executable(records_unarchiver_fuzz_replay
  ${CMAKE_CURRENT_LIST_DIR}/unarchiver_fuzzer.cpp ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
target_link_libraries(records_unarchiver_fuzz_replay PRIVATE quorvel_records)
add_test(NAME records_unarchiver_fuzz_replay
  COMMAND records_unarchiver_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/seeds ${CMAKE_CURRENT_LIST_DIR}/regressions)

# The same replay with the records sources compiled under AddressSanitizer and
# UndefinedBehaviorSanitizer, so that a read past a buffer fails the test command itself.
# The records layer alone is built so: a minute's build, a second's run.
file(GLOB_RECURSE records_sanitized_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/records/*.cpp ${CMAKE_SOURCE_DIR}/src/records/*.h)
get_target_property(records_sanitized_deps quorvel_records LINK_LIBRARIES)
add_executable(records_unarchiver_fuzz_replay_sanitized
  ${CMAKE_CURRENT_LIST_DIR}/unarchiver_fuzzer.cpp ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp
  ${records_sanitized_sources})
set_target_properties(records_unarchiver_fuzz_replay_sanitized PROPERTIES AUTOMOC ON)
target_include_directories(records_unarchiver_fuzz_replay_sanitized PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(records_unarchiver_fuzz_replay_sanitized PRIVATE ${records_sanitized_deps})
set(replay_sanitizers -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all -fno-omit-frame-pointer)
# GCC's flow analysis through the sanitizers' checks takes values it cannot follow for unset ones.
target_compile_options(records_unarchiver_fuzz_replay_sanitized PRIVATE ${replay_sanitizers}
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
target_link_options(records_unarchiver_fuzz_replay_sanitized PRIVATE ${replay_sanitizers})
add_test(NAME records_unarchiver_fuzz_replay_sanitized
  COMMAND records_unarchiver_fuzz_replay_sanitized ${CMAKE_CURRENT_LIST_DIR}/seeds ${CMAKE_CURRENT_LIST_DIR}/regressions)
set_tests_properties(records_unarchiver_fuzz_replay_sanitized PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# The libFuzzer target itself is built only with clang when -fsanitize=fuzzer
# works; it compiles the records sources itself, so that they are
# instrumented, and links what the records library links.
# tools/fuzz_unarchiver.sh configures such a build and runs it for a while.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
  ]] QUORVEL_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)

  if(QUORVEL_HAVE_LIBFUZZER)
    file(GLOB_RECURSE records_sources CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/src/records/*.cpp ${CMAKE_SOURCE_DIR}/src/records/*.h)
    get_target_property(records_deps quorvel_records LINK_LIBRARIES)
    add_executable(records_unarchiver_fuzzer ${CMAKE_CURRENT_LIST_DIR}/unarchiver_fuzzer.cpp ${records_sources})
    set_target_properties(records_unarchiver_fuzzer PROPERTIES AUTOMOC ON)
    target_include_directories(records_unarchiver_fuzzer PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(records_unarchiver_fuzzer PRIVATE ${records_deps})
    set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_compile_options(records_unarchiver_fuzzer PRIVATE ${fuzz_flags})
    target_link_options(records_unarchiver_fuzzer PRIVATE ${fuzz_flags})
  endif()
endif()
