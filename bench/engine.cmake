pg_add_bench(pelgrim-engine-bench ${CMAKE_CURRENT_SOURCE_DIR}/EngineBench.cpp)
if(PG_BUILD_TESTS)
  add_test(NAME pelgrim-engine-bench.summary
           COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:pelgrim-engine-bench>
                   -P ${CMAKE_CURRENT_LIST_DIR}/SummaryCheck.cmake)
  # A few seconds, no screen: among the unit tests.
  set_tests_properties(pelgrim-engine-bench.summary PROPERTIES LABELS unit)
endif()
