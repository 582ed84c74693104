pg_add_bench(pelgrim-engine-bench ${CMAKE_CURRENT_SOURCE_DIR}/EngineBench.cpp)
