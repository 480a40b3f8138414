# Printed reports. The numbers, rows and DIB blocks have no Qt and run in the
# sanitizer builds too; the pages print PDFs on a real X server.
tavimo_add_test(report_numbers_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportNumbersTest.cpp
    LIBS reports_core
    COMMA_LOCALE)

if(NOT TAVIMO_ENGINE_ONLY)
    tavimo_add_test(report_pages_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportPagesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportDrawingTest.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DibImageTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintFromScreensTest.cpp
        LIBS reports acquisition storage analysis testfixtures_qt
        XVFB
        COMMA_LOCALE)
    target_include_directories(report_pages_tests PRIVATE
        ${CMAKE_SOURCE_DIR}/tests/storage ${CMAKE_SOURCE_DIR}/tests/acquisition/stored)
endif()
