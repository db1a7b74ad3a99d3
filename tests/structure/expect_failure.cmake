# Runs COMMAND (a list) and passes only when it fails and its output holds every string of
# EXPECT (a list): the structure checks must refuse what their fixtures plant.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(code EQUAL 0)
  message(FATAL_ERROR "the check passed, but the fixture plants violations: ${COMMAND}")
endif()
foreach(expected IN LISTS EXPECT)
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name '${expected}'")
  endif()
endforeach()
