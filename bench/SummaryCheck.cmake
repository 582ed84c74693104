# cmake -DBENCH=... -P SummaryCheck.cmake: runs the engine benchmark briefly, as it is and
# with repetitions, and fails unless each run ends with its summary line for every measured
# case (the summary is what a reader of the figures looks at).
cmake_minimum_required(VERSION 3.25)
# With repetitions the library may pass on their aggregate rows alone.
set(runs "" "--benchmark_repetitions=2"
    "--benchmark_repetitions=2|--benchmark_report_aggregates_only=true"
    "--benchmark_repetitions=2|--benchmark_display_aggregates_only=true")
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" extra "${run}")
  execute_process(COMMAND ${BENCH} --benchmark_min_time=0.001 ${extra}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} ${extra} failed (${rc}): ${err}")
  endif()
  string(FIND "${out}" "\nsummary" at)
  if(at LESS 0)
    message(FATAL_ERROR "${BENCH} ${extra} printed no summary:\n${out}")
  endif()
  string(SUBSTRING "${out}" ${at} -1 summary)
  string(REGEX MATCHALL "\n  [0-9]+x[0-9]+  [^\n]+ ratio [0-9.]+" lines "${summary}")
  list(LENGTH lines n)
  if(NOT n EQUAL 6)
    message(FATAL_ERROR "${BENCH} ${extra}: ${n} of 6 summary lines:\n${summary}")
  endif()
endforeach()
