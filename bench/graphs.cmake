# Graphs: one live frame of the two recording graphs, the resting result view's graphs.
tavimo_add_bench(graph_bench
    SOURCES GraphBench.cpp
    LIBS app)
