# quorvel_add_library(<layer> SOURCES ... [DEPS ...])
#   Builds the library quorvel_<layer> from src/<layer>. Headers are included as
#   "<layer>/<file>.h" from src/.
function(quorvel_add_library layer)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(quorvel_${layer} STATIC ${ARG_SOURCES})
  target_include_directories(quorvel_${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(quorvel_${layer} PUBLIC ${ARG_DEPS})
endfunction()

# quorvel_add_test(<name> SOURCES ... [DEPS ...] [QT | CORE])
#   A GoogleTest program registered with CTest, one CTest entry per test case.
#   QT: the program runs under a QApplication on the offscreen platform.
#   CORE: the program runs under a QCoreApplication (no windows, no Qt GUI libraries).
function(quorvel_add_test name)
  cmake_parse_arguments(ARG "QT;CORE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} quorvel_qt_test_main GTest::gtest)
    set(env "QT_QPA_PLATFORM=offscreen")
  elseif(ARG_CORE)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} quorvel_core_test_main GTest::gtest)
    set(env "")
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main)
    set(env "")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${env}")
endfunction()

# The processors CTest counts for one test on an X server of its own: the X server, the window
# manager and the program run at once, so that `ctest -j N` runs at most N/3 of them together.
set(QUORVEL_WINDOW_MANAGER_TEST_PROCESSORS 3)

# quorvel_add_window_manager_test(<program> [ARGS ...])
#   Runs the GUI test program once more, whole, as on a user's desktop: on an X server of
#   its own under a window manager. CTest entry <program>.UnderWindowManager, skipped
#   (with the reason) when the X server cannot start.
function(quorvel_add_window_manager_test program)
  add_test(NAME ${program}.UnderWindowManager
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run_under_window_manager.sh $<TARGET_FILE:${program}> ${ARGN})
  set_tests_properties(${program}.UnderWindowManager PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
    PROCESSORS ${QUORVEL_WINDOW_MANAGER_TEST_PROCESSORS})
endfunction()

# quorvel_add_window_manager_screen_test(<program> <name> <screen> <scale>)
#   Runs the GUI test program once more under a window manager on another screen: Xvfb's
#   <screen> ("1024x600x24") at the scale factor <scale> (2: 200 %). CTest entry
#   <program>.UnderWindowManagerOn<name>, skipped (with the reason) when the X server cannot start.
function(quorvel_add_window_manager_screen_test program name screen scale)
  add_test(NAME ${program}.UnderWindowManagerOn${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run_under_window_manager.sh $<TARGET_FILE:${program}>)
  set_tests_properties(${program}.UnderWindowManagerOn${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "QUORVEL_TEST_SCREEN=${screen};QT_SCALE_FACTOR=${scale}")
endfunction()

# quorvel_add_layer(<layer> [DEPS ...] [QT])
#   quorvel_<layer> from every source below src/<layer>; QT turns on moc and rcc.
function(quorvel_add_layer layer)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT sources)  # a layer not written yet
    add_library(quorvel_${layer} INTERFACE)
    target_include_directories(quorvel_${layer} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(quorvel_${layer} INTERFACE ${ARG_DEPS})
    return()
  endif()
  quorvel_add_library(${layer} SOURCES ${sources} DEPS ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(quorvel_${layer} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
endfunction()

# quorvel_add_layer_tests(<layer> [DEPS ...] [QT | CORE])
#   Every tests/<layer>/*_test.cpp becomes its own test program <layer>_<file>,
#   linked to quorvel_<layer>, the given DEPS and the shared files of tests/<layer>/support/.
function(quorvel_add_layer_tests layer)
  cmake_parse_arguments(ARG "QT;CORE" "" "DEPS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  set(qt_flag "")
  if(ARG_QT)
    set(qt_flag QT)
  elseif(ARG_CORE)
    set(qt_flag CORE)
  endif()
  foreach(source IN LISTS test_sources)
    get_filename_component(name ${source} NAME_WE)
    quorvel_add_test(${layer}_${name} ${qt_flag}
      SOURCES ${source} ${support_sources}
      DEPS quorvel_${layer} ${ARG_DEPS})
    if(ARG_QT OR ARG_CORE)
      set_target_properties(${layer}_${name} PROPERTIES AUTOMOC ON)
    endif()
  endforeach()
endfunction()

# quorvel_forbid_layer_uses(<layer> TARGETS ... FOLDERS ... QT_MODULES ...)
#   Keeps quorvel_<layer> free of what lies above it. The configuration fails when the
#   library links one of TARGETS, directly or through what it links; the configuration and,
#   whenever a source of the layer changes, the build fail when a source of the layer
#   includes a header of one of the src/ FOLDERS or of one of the Qt modules QT_MODULES
#   (given as Gui, Widgets...: <QWidget>, <QtWidgets/QWidget> and <QtWidgets> alike).
function(quorvel_forbid_layer_uses layer)
  cmake_parse_arguments(ARG "" "" "TARGETS;FOLDERS;QT_MODULES" ${ARGN})
  set(library quorvel_${layer})
  _quorvel_linked_targets(${library} linked)
  foreach(target IN LISTS ARG_TARGETS)
    if(TARGET ${target})
      get_target_property(aliased ${target} ALIASED_TARGET)
      if(aliased)
        set(target ${aliased})
      endif()
    endif()
    if(target IN_LIST linked)
      message(FATAL_ERROR "${library} links ${target}, which lies above it in the layers.")
    endif()
  endforeach()

  # The folders where the forbidden Qt modules keep their headers.
  set(qt_header_dirs "")
  foreach(module IN LISTS ARG_QT_MODULES)
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    list(FILTER dirs INCLUDE REGEX "/Qt${module}$")
    list(APPEND qt_header_dirs ${dirs})
  endforeach()
  get_target_property(sources ${library} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(h|cpp)$")
  # The lists go to the script with "|" between their items: a ";" would split the argument.
  set(check_arguments -DLAYER=${layer})
  foreach(list IN ITEMS sources ARG_FOLDERS ARG_QT_MODULES qt_header_dirs)
    string(REPLACE ";" "|" joined "${${list}}")
    string(TOUPPER ${list} name)
    string(REGEX REPLACE "^ARG_" "" name ${name})
    list(APPEND check_arguments "-D${name}=${joined}")
  endforeach()
  set(script ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
  execute_process(COMMAND ${CMAKE_COMMAND} ${check_arguments} -P ${script} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${library} includes headers of the layers above it.")
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${library}_includes_checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} ${check_arguments} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${script}
    COMMENT "Checking that ${library} includes no header of the layers above it"
    VERBATIM)
  add_custom_target(${library}_layer_check DEPENDS ${stamp})
  add_dependencies(${library} ${library}_layer_check)
endfunction()

# Every target that `target` links, directly or through the targets it links.
function(_quorvel_linked_targets target result)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    set(links "")
    get_target_property(type ${current} TYPE)
    get_target_property(imported ${current} IMPORTED)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET "${link}" AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${result} ${seen} PARENT_SCOPE)
endfunction()

# quorvel_add_comma_locale_test(<program>)
#   Runs the test program once more, whole, under LC_ALL=de_DE.UTF-8, whose decimal mark is a
#   comma: CTest entry <program>.UnderCommaLocale, skipped (with the reason) without the locale.
function(quorvel_add_comma_locale_test program)
  add_test(NAME ${program}.UnderCommaLocale
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run_under_locale.sh de_DE.UTF-8 $<TARGET_FILE:${program}>)
  set_tests_properties(${program}.UnderCommaLocale PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
