# The running saver's CPU cost on X (bench/saver_cpu.sh gives it a screen),
# the floor it is set beside, and the start-up observer (bench/saver_start.sh).
if(TARGET pelgrim-saver)
  add_executable(pelgrim-saver-cpu ${CMAKE_CURRENT_SOURCE_DIR}/SaverCpu.cpp)
  target_link_libraries(pelgrim-saver-cpu PRIVATE pg_linux pg_app)

  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PG_BENCH_X REQUIRED IMPORTED_TARGET x11 xext xdamage)
  add_executable(pelgrim-floor ${CMAKE_CURRENT_SOURCE_DIR}/FloorClient.cpp)
  target_link_libraries(pelgrim-floor PRIVATE PkgConfig::PG_BENCH_X)
  add_executable(pelgrim-first-frame ${CMAKE_CURRENT_SOURCE_DIR}/FirstFrame.cpp)
  target_link_libraries(pelgrim-first-frame PRIVATE PkgConfig::PG_BENCH_X)
endif()
