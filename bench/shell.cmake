# The main program: start to the first composed home screen (1,000 clients,
# 10,000 tests; a new process per run, needs a display), and storing a 300-s
# 250 Hz ECG part. Run:
#   xvfb-run -a build/bench/shell_start_bench 11
#   build/bench/shell_store_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
add_executable(shell_start_bench ShellStartBench.cpp)
target_link_libraries(shell_start_bench PRIVATE screens app)
add_executable(shell_store_bench ShellStoreBench.cpp)
target_link_libraries(shell_store_bench PRIVATE app testfixtures benchmark::benchmark)
target_compile_definitions(shell_store_bench PRIVATE TAVIMO_DATA_DIR="${TAVIMO_DATA_DIR}")
