# Runs the services test scene on an empty data folder: -DBIN=... -DDATA=... -DSCRIPT=...
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BIN} --headless --seed 11 --lang en --data-dir ${DATA} --script ${SCRIPT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorbit-services-scene exited with ${rc}")
endif()
