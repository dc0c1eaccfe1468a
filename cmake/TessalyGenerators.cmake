# Build-time generators of scanner and parser tables. The generated files are
# build outputs in the calling folder's binary directory and are never
# committed; each is included by the .cpp that defines its scanner or parser
# class ("#include \"<folder>/<name>_scanner.inc\"").

find_program(TESSALY_PYTHON3 python3 REQUIRED)
find_program(TESSALY_BISON bison REQUIRED)
set(TESSALY_SCANNERGEN "${CMAKE_SOURCE_DIR}/tools/scannergen.py"
  CACHE INTERNAL "scanner generator")
set(TESSALY_PARSERGEN "${CMAKE_SOURCE_DIR}/tools/parsergen.py"
  CACHE INTERNAL "parser generator")
set(TESSALY_GENUTIL "${CMAKE_SOURCE_DIR}/tools/genutil.py"
  CACHE INTERNAL "what the generators share")
set(TESSALY_LINEGRAMMAR "${CMAKE_SOURCE_DIR}/tools/linegrammar.py"
  CACHE INTERNAL "line grammar derivation")

# tessaly_add_scanner(<target> <rulefile> [NAME <stem>] [CLASS <class>]
#                     [DEFINES <name>...])
# Generates <stem>_scanner.inc (default stem: the rule file's name) from a
# rule file and makes <target> depend on it. CLASS replaces the file's
# %class and DEFINES switch on its %ifdef sections, so that one rule file
# can give several scanners.
function(tessaly_add_scanner target rulefile)
  cmake_parse_arguments(ARG "" "NAME;CLASS" "DEFINES" ${ARGN})
  get_filename_component(src "${rulefile}" ABSOLUTE)
  if(NOT ARG_NAME)
    get_filename_component(ARG_NAME "${rulefile}" NAME_WE)
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_scanner.inc")
  set(extra "")
  if(ARG_CLASS)
    list(APPEND extra --class "${ARG_CLASS}")
  endif()
  foreach(d IN LISTS ARG_DEFINES)
    list(APPEND extra -D "${d}")
  endforeach()
  add_custom_command(OUTPUT "${out}"
    COMMAND "${TESSALY_PYTHON3}" "${TESSALY_SCANNERGEN}" "${src}" -o "${out}" ${extra}
    DEPENDS "${src}" "${TESSALY_SCANNERGEN}" "${TESSALY_GENUTIL}"
    COMMENT "Generating scanner tables ${ARG_NAME}_scanner.inc"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  set_source_files_properties("${out}" PROPERTIES HEADER_FILE_ONLY TRUE)
endfunction()

# tessaly_add_parser(<target> <grammarfile> [NAME <stem>])
# Generates <stem>_parser.inc (tables and action routine) and
# <stem>_tokens.h (token numbers) from a grammar file through bison's XML
# report, and makes <target> depend on them.
function(tessaly_add_parser target grammarfile)
  cmake_parse_arguments(ARG "" "NAME" "" ${ARGN})
  get_filename_component(src "${grammarfile}" ABSOLUTE)
  if(NOT ARG_NAME)
    get_filename_component(ARG_NAME "${grammarfile}" NAME_WE)
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_parser.inc")
  set(tokens "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_tokens.h")
  add_custom_command(OUTPUT "${out}" "${tokens}"
    COMMAND "${TESSALY_PYTHON3}" "${TESSALY_PARSERGEN}" "${src}"
            -o "${out}" --tokens "${tokens}" --bison "${TESSALY_BISON}"
    DEPENDS "${src}" "${TESSALY_PARSERGEN}" "${TESSALY_GENUTIL}"
    BYPRODUCTS "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_parser.bison.y"
               "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_parser.bison.xml"
    COMMENT "Generating parser tables ${ARG_NAME}_parser.inc"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}" "${tokens}")
  set_source_files_properties("${out}" "${tokens}" PROPERTIES HEADER_FILE_ONLY TRUE)
endfunction()

# tessaly_add_line_grammar(<target> <fullgrammar> VARIANT <line|resolving>
#                          NAME <stem>)
# Derives <stem>.y from the full PHP grammar (tools/linegrammar.py applies
# the line grammar's edits to it) and generates its parser like
# tessaly_add_parser, so that a change of the full grammar reaches the line
# grammars by itself.
function(tessaly_add_line_grammar target grammarfile)
  cmake_parse_arguments(ARG "" "VARIANT;NAME" "" ${ARGN})
  get_filename_component(src "${grammarfile}" ABSOLUTE)
  set(derived "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.y")
  add_custom_command(OUTPUT "${derived}"
    COMMAND "${TESSALY_PYTHON3}" "${TESSALY_LINEGRAMMAR}" "${src}"
            --variant "${ARG_VARIANT}" -o "${derived}"
    DEPENDS "${src}" "${TESSALY_LINEGRAMMAR}" "${TESSALY_PARSERGEN}" "${TESSALY_GENUTIL}"
    COMMENT "Deriving the ${ARG_VARIANT} grammar ${ARG_NAME}.y"
    VERBATIM)
  tessaly_add_parser(${target} "${derived}")
endfunction()
