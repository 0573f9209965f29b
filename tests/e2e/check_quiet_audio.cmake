# Starts the game for a few frames with SDL's ALSA output on a machine that may have no
# sound card: the sound libraries' probing never reaches stderr, and a device that did
# not open is one line. -DBIN=... -DDATA=...
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BIN} --headless --frames 5 --data-dir ${DATA}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game exited with ${rc}:\n${err}")
endif()
if(err MATCHES "ALSA lib")
  message(FATAL_ERROR "the sound libraries wrote to stderr:\n${err}")
endif()
string(REGEX MATCHALL "no audio device: sound off" lines "${err}")
list(LENGTH lines count)
if(count GREATER 1)
  message(FATAL_ERROR "the missing device was reported ${count} times:\n${err}")
endif()
