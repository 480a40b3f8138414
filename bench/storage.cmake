# Storage: listing and adding test rows in a database of 10,000 recordings.
tavimo_add_bench(storage_bench
    SOURCES StorageBench.cpp
    LIBS storage)
