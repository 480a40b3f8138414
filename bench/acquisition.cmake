# Acquisition engine: cost of one poll while recording.
tavimo_add_bench(engine_bench
    SOURCES EngineBench.cpp
            ../tests/support/PtyPair.cpp ../tests/support/ScopedEnv.cpp
            ../tests/analysis/detection/WfdbReader.cpp
    LIBS acquisition analysis)
target_include_directories(engine_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests)
