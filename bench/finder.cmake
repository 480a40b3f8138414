# Device finder: a silent search with no hardware (COM1-8 present but silent).
tavimo_add_bench(finder_bench
    SOURCES FinderBench.cpp
    LIBS finder testfixtures)
