# The running saver's CPU cost on X (bench/saver_cpu.sh gives it a screen).
if(TARGET pelgrim-saver)
  add_executable(pelgrim-saver-cpu ${CMAKE_CURRENT_SOURCE_DIR}/SaverCpu.cpp)
  target_link_libraries(pelgrim-saver-cpu PRIVATE pg_linux pg_app)
endif()
