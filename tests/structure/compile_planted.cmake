# Compiles planted_demo_unit.cpp as the demo's units are compiled (CXX, FLAGS, the source
# ROOT on the include path): without a plant it must compile; with each plant it must fail,
# with the error text given beside the plant's name. A plant that the forced header alone
# refuses (a C library call, a standard header, SDL) must compile without the demo's options,
# so that the refusal is the forced header's and not a broken fixture.
set(source "${CMAKE_CURRENT_LIST_DIR}/planted_demo_unit.cpp")
set(base ${CXX} -std=c++20 -fsyntax-only -I${ROOT} ${FLAGS})

execute_process(COMMAND ${base} ${source} RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the unit without a plant does not compile:\n${err}")
endif()

# name|expected error text|whether the unit compiles without the demo's options
set(plants
  "HOST_HEADER|host/ is for the hosts|no"
  "HOST_LINK|the hosts' side of the virtual PC|no"
  "MACHINE_STATE|for the units of platform/ only|no"
  "SDL|SDL|yes"
  "FOPEN|orv_forbidden_in_the_demo_use_DosOpen|yes"
  "FSTREAM|ifstream|yes"
  "TIME|orv_forbidden_in_the_demo_use_the_virtual_clock|yes"
  "GETENV|orv_forbidden_in_the_demo_use_the_command_tail|yes"
  "EXIT|orv_forbidden_in_the_demo_use_DosExit|yes"
  "THREAD|thread|yes")
foreach(plant IN LISTS plants)
  string(REPLACE "|" ";" fields "${plant}")
  list(GET fields 0 name)
  list(GET fields 1 expected)
  list(GET fields 2 compilesAlone)
  if(compilesAlone)
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} -DPLANT_${name} ${source}
                    RESULT_VARIABLE code ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "the plant ${name} does not compile even outside the demo:\n${err}")
    endif()
  endif()
  execute_process(COMMAND ${base} -DPLANT_${name} ${source} RESULT_VARIABLE code
                  ERROR_VARIABLE err OUTPUT_VARIABLE err)
  if(code EQUAL 0)
    message(FATAL_ERROR "a demo unit with the plant ${name} compiles")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the plant ${name} fails without '${expected}':\n${err}")
  endif()
  message("${name}: refused")
endforeach()
