# Game benchmarks: ticks per second at 1080p with and without drawing, the
# collision pass against list lengths, and the million-tick soak run.
pg_add_bench(pelgrim-game-bench ${CMAKE_CURRENT_LIST_DIR}/GameBench.cpp)
pg_add_bench(pelgrim-game-soak ${CMAKE_CURRENT_LIST_DIR}/GameSoak.cpp)
