# Runs the desktop host for a few fixed-delta frames; passes when it exits with 0 and its log
# shows the managers' start-up end and the clean quit.
execute_process(
  COMMAND ${HOST} --frames 10 --fixed-delta 0.02 --data ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pelorim exited with ${rc}\n${err}")
endif()
foreach(line "[GlobalMgr]StartUp End" "[Application]OnApplicationQuit")
  string(FIND "${err}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "pelorim did not log ${line}\n${err}")
  endif()
endforeach()
string(FIND "${out}" "[ZephrinFrame]" at)
if(at EQUAL -1)
  message(FATAL_ERROR "pelorim printed no object tree\n${out}")
endif()
message(STATUS "pelorim booted and quit cleanly")
