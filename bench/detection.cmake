# Beat detection over one hour of 250 Hz ECG (record 100, resampled and repeated),
# live (ProcessSample per sample) and offline (DetectOffline). Run:
#   build/bench/bench_detection --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# The "realtime" counter is seconds of signal per second of processing; both
# detectors must stay above 100,000.
tavimo_add_bench(bench_detection SOURCES BenchDetection.cpp LIBS analysis testfixtures)
