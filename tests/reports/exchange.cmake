# Both run in the ThreadSanitizer build too: volumes are packed and imported
# arrays packed on worker threads.
tavimo_add_test(exchange_stream_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExchangeStreamTest.cpp LIBS reports_core THREADS)
tavimo_add_test(exchange_file_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CExportImportTest.cpp LIBS reports_core THREADS)
