# Exports: the statistics export of 1,000 clients with 3 resting tests each.
tavimo_add_bench(export_bench
    SOURCES ExportBench.cpp
    LIBS reports_core)
