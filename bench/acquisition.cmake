# Acquisition engine: cost of one poll while recording.
tavimo_add_bench(engine_bench
    SOURCES EngineBench.cpp
    LIBS acquisition analysis testfixtures)
target_include_directories(engine_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
