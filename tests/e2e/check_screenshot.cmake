# Runs the game headless for 120 frames and checks the screenshot it writes.
file(REMOVE ${OUT})
execute_process(COMMAND ${BIN} --headless --frames 120 --data-dir ${DATA} --screenshot ${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorbit exited with ${rc}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot was written")
endif()
file(READ ${OUT} header LIMIT 24 HEX)
# PNG signature, then the IHDR width and height: 540 = 0x21c, 960 = 0x3c0.
if(NOT header MATCHES "^89504e470d0a1a0a0000000d494844520000021c000003c0")
  message(FATAL_ERROR "not a 540x960 PNG: ${header}")
endif()
