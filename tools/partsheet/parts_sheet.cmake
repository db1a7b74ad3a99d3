# One frame from the middle of each part, run headless from its menu zone, on one sheet:
# review/parts.png. The frames are the middle of each part without a click (seed 1, /SB).
set(zones
  "1 LOGO WITH BARS=520" "2 THE BOBS=2700" "3 TEKNO=3000" "4 PLASMA BARS=1660" "5 FUN PART=2900"
  "6 FIRE PLASMA=2300" "7 MARBLE=1800" "8 JOKE=1141" "9 3D BALLS=1616" "10 SLIDE SHOW=2230"
  "12 HELP=6000" "13 CREDITS=18000" "14 SHADE LINES=6100" "15 MAGMA=1240")
file(MAKE_DIRECTORY ${REVIEW}/parts)
set(args "")
foreach(entry ${zones})
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} label)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${entry}" ${from} -1 frame)
  string(REGEX MATCH "^[0-9]+" zone "${label}")
  set(shot ${REVIEW}/parts/zone-${zone}.png)
  execute_process(COMMAND ${SHOW86} --headless --seed 1 --data ${DATA} --part ${zone}
                          --frames ${frame} --shot ${frame}:${shot} /SB
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
  if(NOT code EQUAL 0 OR NOT EXISTS ${shot})
    message(FATAL_ERROR "zone ${zone}: no shot at frame ${frame}")
  endif()
  list(APPEND args "${label}=${shot}")
endforeach()
execute_process(COMMAND ${SHEET} ${REVIEW}/parts.png ${args} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the contact sheet could not be written")
endif()
