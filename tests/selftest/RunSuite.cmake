# Runs one suite of the IDE's self-test runner:
#   Tessaly -selftest <SUITE> -silent -logoutput <WORK>/log
# offscreen, then reads the results file; fails on a non-zero exit status, a
# missing results file or any error line of the log, printing those lines.
if(NOT DEFINED RUN_TIMEOUT)
  set(RUN_TIMEOUT 1740)
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/log" "${WORK}/tmp")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{TMPDIR} "${WORK}/tmp")
execute_process(
  COMMAND "${PROGRAM}" -selftest "${SUITE}" -silent -logoutput "${WORK}/log"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output
  TIMEOUT ${RUN_TIMEOUT})
set(results "${WORK}/log/testresults.txt")
if(NOT EXISTS "${results}")
  message(FATAL_ERROR "no results file (exit status ${status})\n${output}")
endif()
file(STRINGS "${results}" lines)
set(errors "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\*ERROR\\*")
    string(APPEND errors "${line}\n")
  endif()
endforeach()
list(GET lines 0 header)
message(STATUS "${SUITE}: ${header}")
if(NOT errors STREQUAL "" OR NOT status EQUAL 0)
  # A run that was stopped leaves the test it was in as the last one the log
  # names: print from there on, so a hang shows where it hung.
  set(tail "")
  foreach(line IN LISTS lines)
    if(line MATCHES "Executing test ")
      set(tail "")
    endif()
    string(APPEND tail "${line}\n")
  endforeach()
  message(FATAL_ERROR "${SUITE} failed (exit status ${status}):\n${errors}\nThe log from the last test on:\n${tail}")
endif()
