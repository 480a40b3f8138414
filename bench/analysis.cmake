# Analysis benchmarks: the whole HRV analysis of a 300 s series and the beat
# detector's band-pass over one hour of 250 Hz samples. Run:
#   build/bench/bench_analysis --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
tavimo_add_bench(bench_analysis SOURCES HrvAnalysisBench.cpp IirFilterBench.cpp LIBS analysis)
