# A save written by a newer app: a headless or scripted run shows the version popup and
# must end non-zero with that popup's text on stderr, never with the internal marker.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
file(WRITE ${DATA}/../newer-save.json "{\"last_saved_client_app_version\":\"99.0.0\"}")
execute_process(COMMAND ${DATA_TOOL} encrypt ${DATA}/../newer-save.json --save
                OUTPUT_FILE ${DATA}/ppac_1 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorbit-data encrypt exited with ${rc}")
endif()
foreach(mode "--frames;60" "--script;${SCRIPT}")
  execute_process(COMMAND ${BIN} --headless --lang en --data-dir ${DATA} ${mode}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${mode}: exited 0 after the version popup\n${err}")
  endif()
  if(NOT err MATCHES "This data is from a newer version\\. Please update the app\\.")
    message(FATAL_ERROR "${mode}: stderr lacks the popup's text:\n${err}")
  endif()
  if(err MATCHES "IGNORE_exCeption" OR out MATCHES "IGNORE_exCeption")
    message(FATAL_ERROR "${mode}: the internal marker reached the output:\n${err}")
  endif()
endforeach()
