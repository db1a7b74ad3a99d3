# Runs one fuzzer for a bounded number of inputs: its corpus starts from the content pack's
# files that match its patterns and the regression inputs kept for it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/tmp)
foreach(pattern ${PATTERNS})
  file(GLOB seeds ${SEEDS}/${pattern})
  foreach(seed ${seeds})
    file(COPY ${seed} DESTINATION ${WORK}/corpus)
  endforeach()
endforeach()
file(GLOB kept ${REGRESSIONS}/*)
foreach(input ${kept})
  file(COPY ${input} DESTINATION ${WORK}/corpus)
endforeach()
# A fixed seed makes the test the same search every time; a fault it finds is a fault of the
# change under test. The fuzzer's temp folder is ours, so that what it leaves there can be seen.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp ${FUZZER} -runs=${RUNS} -seed=${SEED} -max_len=70000 -timeout=20 -rss_limit_mb=2048
                        -print_final_stats=1 ${WORK}/corpus
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" units "${err}")
message(STATUS "${units}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a fault:\n${err}")
endif()
file(GLOB left ${WORK}/tmp/*)
if(left)
  message(FATAL_ERROR "the fuzzer left files in its temp folder: ${left}")
endif()
