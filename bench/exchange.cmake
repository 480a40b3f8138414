# Exchange files: export and import of 1,000 stored 300-s recordings.
tavimo_add_bench(exchange_bench
    SOURCES ExchangeBench.cpp
    LIBS exchange)
# Hostile exchange files imported in a child process; its peak memory is measured.
add_executable(exchange_import_probe ExchangeImportProbe.cpp)
target_link_libraries(exchange_import_probe PRIVATE exchange testfixtures)
tavimo_add_bench(exchange_hostile_bench
    SOURCES ExchangeHostileBench.cpp
    LIBS exchange)
target_include_directories(exchange_hostile_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(exchange_hostile_bench PRIVATE TAVIMO_IMPORT_PROBE="$<TARGET_FILE:exchange_import_probe>")
add_dependencies(exchange_hostile_bench exchange_import_probe)
