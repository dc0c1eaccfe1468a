# Shared build rules: one static library per subsystem folder and one test
# executable per folder, each test class registered with CTest as
# <folder>_<Name>.

# Lean precompiled headers: a handful of Qt headers most sources include,
# parsed once per target instead of once per source, never the umbrella
# headers (a large header costs every source that loads it). The language
# layer and Brenvik's units link Qt Core alone; every test source includes
# Qt Test.
set(TESSALY_PCH_CORE_HEADERS
  <QString> <QStringList> <QList> <QHash> <QMap> <QObject> <QVariant>
  <QDir> <QFileInfo>)
set(TESSALY_PCH_HEADERS ${TESSALY_PCH_CORE_HEADERS} <QWidget>)
set(TESSALY_PCH_TEST_HEADERS ${TESSALY_PCH_HEADERS} <QTest>)

# With GCC each header list is precompiled once, by a target of its own, and
# every library or test program that uses the list loads that one (a
# precompiled header made with other -D and -I options is still taken, as
# long as no option changes what the headers say; -Winvalid-pch names any
# that does). One per target took 150 MB of disk and a compile each, some
# thirty times over. Clang refuses a precompiled header made with other
# macros, so with it each target keeps its own. Called once, after the
# tree-wide compile options are set.
function(tessaly_add_shared_pch)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(src "${CMAKE_BINARY_DIR}/pch/empty.cpp")
  file(CONFIGURE OUTPUT "${src}" CONTENT "// Carries a shared precompiled header.\n")
  add_library(tessaly_pch_core OBJECT "${src}")
  target_link_libraries(tessaly_pch_core PRIVATE Qt6::Core)
  target_compile_options(tessaly_pch_core PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_precompile_headers(tessaly_pch_core PRIVATE ${TESSALY_PCH_CORE_HEADERS})
  add_library(tessaly_pch_widgets OBJECT "${src}")
  target_link_libraries(tessaly_pch_widgets PRIVATE Qt6::Widgets)
  target_compile_options(tessaly_pch_widgets PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_precompile_headers(tessaly_pch_widgets PRIVATE ${TESSALY_PCH_HEADERS})
  # Qt Test's headers read QT_GUI_LIB, QT_WIDGETS_LIB and QT_NETWORK_LIB:
  # this target links what every test program links.
  add_library(tessaly_pch_tests OBJECT "${src}")
  target_link_libraries(tessaly_pch_tests PRIVATE
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Test)
  target_compile_options(tessaly_pch_tests PRIVATE -Wall -Wno-unused-parameter
    ${TESSALY_TEST_OPTIMIZE})
  target_precompile_headers(tessaly_pch_tests PRIVATE ${TESSALY_PCH_TEST_HEADERS})
endfunction()

# tessaly_precompile(<target> CORE|WIDGETS|TESTS)
# Gives the target the precompiled form of a header list: the shared one
# where there is one (see tessaly_add_shared_pch), else its own.
function(tessaly_precompile target kind)
  string(TOLOWER "${kind}" owner)
  if(TARGET tessaly_pch_${owner})
    target_precompile_headers(${target} REUSE_FROM tessaly_pch_${owner})
  elseif(kind STREQUAL "CORE")
    target_precompile_headers(${target} PRIVATE ${TESSALY_PCH_CORE_HEADERS})
  elseif(kind STREQUAL "WIDGETS")
    target_precompile_headers(${target} PRIVATE ${TESSALY_PCH_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${TESSALY_PCH_TEST_HEADERS})
  endif()
endfunction()

# The tests' own code is compiled with fewer optimizations, which costs them
# nothing measurable and saves much of its compile time; what they check,
# the libraries, is the optimized build the IDE is made of.
set(TESSALY_TEST_OPTIMIZE "")
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
  set(TESSALY_TEST_OPTIMIZE -O1)
endif()

# Sources are compiled a few at a time in combined units: a unit parses the
# Qt headers (or loads their precompiled form) once for several sources,
# which is most of what a source of this tree costs to compile.
option(TESSALY_UNITY_BUILD "Compile the sources of a target in combined units" ON)
set(TESSALY_UNITY_BATCH 8 CACHE STRING "Sources per combined unit")

# tessaly_combine_sources(<target> [ALONE <source> ...])
# Compiles the target's sources in combined units, but for those listed in
# ALONE: sources whose file-local names (helpers, constants, classes in an
# unnamed namespace) are also defined by another source of the target or
# declared by a header, and sources that bring a namespace or a macro into
# scope for the rest of the file. Combined, those could clash with, or
# silently change, what a neighbour in the same unit calls.
function(tessaly_combine_sources target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TESSALY_UNITY_BUILD}
    UNITY_BUILD_BATCH_SIZE ${TESSALY_UNITY_BATCH})
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# tessaly_add_library(<folder> [PCH|PCH_CORE] SOURCES ... [LIBS ...]
#                     [ALONE ...])
# Creates the static library tessaly_<folder>. Sources include headers by
# their path from the repository root ("platform/Registry.h"). PCH
# precompiles the widget headers, PCH_CORE those of Qt Core. Sources listed
# in ALONE are compiled on their own (see tessaly_combine_sources).
function(tessaly_add_library folder)
  cmake_parse_arguments(ARG "PCH;PCH_CORE" "" "SOURCES;LIBS;ALONE" ${ARGN})
  set(target tessaly_${folder})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC
    "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ARG_PCH)
    tessaly_precompile(${target} WIDGETS)
  elseif(ARG_PCH_CORE)
    tessaly_precompile(${target} CORE)
  endif()
  tessaly_combine_sources(${target} ALONE ${ARG_ALONE})
  # Remembered for the link list the layer test reads.
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY TESSALY_LIBRARIES "${target}=${rel}")
endfunction()

# Writes <build>/layers/links.txt: one line per project library,
# "<target> <folder> <direct link items separated by ;>", read by the layer
# test. Called once, after every folder has defined its libraries.
function(tessaly_write_link_list)
  get_property(libs GLOBAL PROPERTY TESSALY_LIBRARIES)
  set(content "")
  foreach(entry IN LISTS libs)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 folder)
    string(APPEND content
      "${target} ${folder} $<TARGET_PROPERTY:${target},LINK_LIBRARIES>\n")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/layers/links.txt" CONTENT "${content}")
endfunction()

# tessaly_add_tests(<folder> SOURCES tst_A.cpp ... [LIBS ...]
#                   [ALONE tst_B.cpp ...]
#                   [LABELS A=database B=server] [TIMEOUT seconds]
#                   [RESOURCES cores:1,desktops:1])
# Builds bin/tests_<folder> from the sources plus the shared test main and
# adds one CTest test per tst_<Name>.cpp, named <folder>_<Name>. Sources
# listed in ALONE are compiled on their own (see tessaly_combine_sources).
# Each test takes one core of the run's resources unless RESOURCES names
# what it takes (ctest's RESOURCE_GROUPS form).
function(tessaly_add_tests folder)
  cmake_parse_arguments(ARG "" "TIMEOUT;RESOURCES" "SOURCES;LIBS;LABELS;ALONE" ${ARGN})
  set(exe tests_${folder})
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE tessaly_testmain ${ARG_LIBS})
  target_compile_options(${exe} PRIVATE -Wall -Wno-unused-parameter)
  tessaly_precompile(${exe} TESTS)
  target_compile_options(${exe} PRIVATE ${TESSALY_TEST_OPTIMIZE})
  tessaly_combine_sources(${exe} ALONE ${ARG_ALONE})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(NOT ARG_RESOURCES)
    set(ARG_RESOURCES "cores:1")
  endif()
  # The checked build runs several times slower than the ordinary one.
  if(TESSALY_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(stem "${src}" NAME_WE)
    if(stem MATCHES "^tst_(.+)$")
      set(name "${CMAKE_MATCH_1}")
      add_test(NAME ${folder}_${name} COMMAND ${exe} ${stem})
      set(labels "${folder}")
      foreach(pair IN LISTS ARG_LABELS)
        if(pair MATCHES "^${name}=(.+)$")
          list(APPEND labels "${CMAKE_MATCH_1}")
        endif()
      endforeach()
      # A core of the run's resources, or what RESOURCES names (./test.sh
      # hands ctest a resource file; a plain ctest -j ignores it).
      set_tests_properties(${folder}_${name} PROPERTIES
        LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} RESOURCE_GROUPS "${ARG_RESOURCES}")
    endif()
  endforeach()
endfunction()

# Copies a source folder of installation-root files into the build tree on
# every build, so the program runs from the build tree.
function(tessaly_copy_data_tree src dst)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS "${src}/*")
  set(stamp "${CMAKE_BINARY_DIR}/data.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${src}" "${dst}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${data_files}
    COMMENT "Copying installation-root data files")
  add_custom_target(tessaly_data ALL DEPENDS "${stamp}")
endfunction()
