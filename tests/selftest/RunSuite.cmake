# Runs one suite of the IDE's self-test runner:
#   Tessaly -selftest <SUITE> -silent -logoutput <WORK>/log
# offscreen, then reads the results file. Fails on a non-zero exit status, a
# missing results file, any error line of the log, or a log that names no
# test of the suite (a misspelt or renamed suite runs nothing). A failure
# prints the first error line and the test that raised it first, then every
# error line, then the log from the last test that began. Every run prints
# the suite's ten slowest tests.
cmake_policy(SET CMP0007 NEW)
if(NOT DEFINED RUN_TIMEOUT)
  set(RUN_TIMEOUT 1740)
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/log" "${WORK}/tmp")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{TMPDIR} "${WORK}/tmp")
string(TIMESTAMP started "%s")
execute_process(
  COMMAND "${PROGRAM}" -selftest "${SUITE}" -silent -logoutput "${WORK}/log"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output
  TIMEOUT ${RUN_TIMEOUT})
string(TIMESTAMP ended "%s")
math(EXPR seconds "${ended} - ${started}")
set(results "${WORK}/log/testresults.txt")
if(NOT EXISTS "${results}")
  message(FATAL_ERROR "no results file (exit status ${status})\n${output}")
endif()

# The log's lines as a list: brackets and semicolons in a line would join or
# split list items, so they travel as placeholders and are put back on output.
file(READ "${results}" content)
string(REPLACE "[" "<tsl-lb>" content "${content}")
string(REPLACE "]" "<tsl-rb>" content "${content}")
string(REPLACE ";" "<tsl-sc>" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
function(restore var text)
  string(REPLACE "<tsl-lb>" "[" text "${text}")
  string(REPLACE "<tsl-rb>" "]" text "${text}")
  string(REPLACE "<tsl-sc>" ";" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

set(errors "")
set(first_error "")
set(first_error_test "")
set(current_test "(before the first test)")
set(ran 0)
set(slowest "")
set(tail "")
foreach(line IN LISTS lines)
  if(line MATCHES "Executing test ([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)")
    set(current_test "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL SUITE)
      math(EXPR ran "${ran} + 1")
    endif()
    # A run that was stopped leaves the test it was in as the last one the
    # log names: the tail runs from there on, so a hang shows where it hung.
    set(tail "")
  endif()
  if(line MATCHES "^\\*ERROR\\*")
    string(APPEND errors "${line}\n")
    if(first_error STREQUAL "")
      set(first_error "${line}")
      set(first_error_test "${current_test}")
    endif()
  endif()
  if(line MATCHES " (Slowest [0-9]+: .*) $")
    string(APPEND slowest "  ${CMAKE_MATCH_1}\n")
  endif()
  string(APPEND tail "${line}\n")
endforeach()

list(GET lines 0 header)
set(failed FALSE)
if(ran EQUAL 0 OR NOT errors STREQUAL "" OR NOT status EQUAL 0)
  set(failed TRUE)
endif()
# A failure's first error and the test that raised it come first.
if(failed)
  if(ran EQUAL 0)
    message(NOTICE "${SUITE}: the log names no test of the suite ${SUITE} (exit status ${status}); "
      "is the suite's name right?")
  elseif(first_error STREQUAL "")
    message(NOTICE "${SUITE}: exit status ${status} without an error line; the run ended in ${current_test}")
  else()
    restore(first_error "${first_error}")
    message(NOTICE "${SUITE}: the first error, in ${first_error_test}:\n  ${first_error}\n")
  endif()
endif()
message(NOTICE "${SUITE}: ${header}, ${ran} tests in ${seconds} s")
if(NOT slowest STREQUAL "")
  restore(slowest "${slowest}")
  message(NOTICE "${SUITE}: the slowest tests:\n${slowest}")
endif()
if(failed)
  if(NOT errors STREQUAL "")
    restore(errors "${errors}")
    message(NOTICE "Every error line:\n${errors}")
  endif()
  if(ran EQUAL 0)
    message(NOTICE "The program's output:\n${output}")
  else()
    restore(tail "${tail}")
    message(NOTICE "The log from the last test on:\n${tail}")
  endif()
  message(FATAL_ERROR "${SUITE} failed (exit status ${status})")
endif()
