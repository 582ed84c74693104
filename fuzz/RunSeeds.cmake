# cmake -DFUZZER=PROGRAM -DSEEDS=DIR[;DIR...] -P RunSeeds.cmake: runs a fuzz
# target once over every file of its seed folders, as libFuzzer runs the
# inputs it is given one by one (it writes nothing then). Fails when a seed
# crashes, hangs, leaks, trips a sanitizer or breaks the target's property.
set(inputs)
foreach(dir IN LISTS SEEDS)
  file(GLOB found LIST_DIRECTORIES false "${dir}/*")
  list(APPEND inputs ${found})
endforeach()
if(NOT inputs)
  message(FATAL_ERROR "no seeds in ${SEEDS}")
endif()
list(LENGTH inputs count)
execute_process(COMMAND ${FUZZER} -timeout=25 ${inputs} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed on its seeds (exit ${rc}):\n${out}")
endif()
message(STATUS "${count} seeds ran")
