# Result lists: a client's breathing list and the baseline lookup over many tests.
tavimo_add_bench(result_list_bench
    SOURCES ResultListBench.cpp
    LIBS acquisition)
