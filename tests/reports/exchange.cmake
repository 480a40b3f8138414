tavimo_add_test(exchange_stream_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExchangeStreamTest.cpp LIBS reports_core)
tavimo_add_test(exchange_file_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CExportImportTest.cpp LIBS reports_core)
