# Exchange files: export and import of 1,000 stored 300-s recordings.
tavimo_add_bench(exchange_bench
    SOURCES ExchangeBench.cpp
    LIBS reports_core)
