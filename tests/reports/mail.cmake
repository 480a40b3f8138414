tavimo_add_test(mail_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CSendEmailTest.cpp LIBS reports_core)
