# The resting result view opened on a stored 300-s test (no display needed):
#   build/bench/result_view_bench 15
add_executable(result_view_bench ResultViewBench.cpp)
target_link_libraries(result_view_bench PRIVATE screens app)
target_compile_definitions(result_view_bench PRIVATE TAVIMO_DATA_DIR="${TAVIMO_DATA_DIR}")
