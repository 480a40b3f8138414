tavimo_add_bench(reports_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ReportsBench.cpp
    LIBS reports analysis)
