# Runs the desktop host for a few fixed-delta frames with no game server; passes when its log
# shows the managers' start-up end and the clean quit, and it ends saying that it never logged in
# (exit 3).
execute_process(
  COMMAND ${HOST} --frames 10 --fixed-delta 0.02 --data ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "pelorim exited with ${rc}, not 3 (never logged in)\n${err}")
endif()
foreach(line "[GlobalMgr]StartUp End" "[Application]OnApplicationQuit"
        "pelorim: the game never logged in to the game server")
  string(FIND "${err}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "pelorim did not log ${line}\n${err}")
  endif()
endforeach()
string(FIND "${out}" "[ZephrinFrame]" at)
if(at EQUAL -1)
  message(FATAL_ERROR "pelorim printed no object tree\n${out}")
endif()
message(STATUS "pelorim booted, quit cleanly and said it never logged in")
