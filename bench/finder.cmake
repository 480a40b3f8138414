# Device finder: a silent search with no hardware (COM1-8 present but silent).
tavimo_add_bench(finder_bench
    SOURCES FinderBench.cpp ../tests/support/PtyPair.cpp ../tests/support/ScopedEnv.cpp
    LIBS finder)
target_include_directories(finder_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
