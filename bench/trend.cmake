# Trend screen: the summaries of a client's 200 resting tests and one page.
tavimo_add_bench(trend_bench
    SOURCES TrendBench.cpp
    LIBS screens)
