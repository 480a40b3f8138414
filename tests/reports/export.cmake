# Exports: the statistics workbook and the single-test export (Qt-free, also
# in the engine-only sanitizer builds); workbooks are read back with openpyxl.
tavimo_add_test(export_tests
    SOURCES ExcelDispatchTest.cpp ResultsExportTest.cpp TestExportTest.cpp WorkbookReader.cpp
    LIBS reports_core
    COMMA_LOCALE)
target_include_directories(export_tests PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/storage ${CMAKE_SOURCE_DIR}/tests/acquisition/stored)
if(NOT TAVIMO_ENGINE_ONLY)
    tavimo_add_test(export_dialog_tests
        SOURCES ExportDialogsTest.cpp WorkbookReader.cpp
        LIBS reports testfixtures_qt
        XVFB
        COMMA_LOCALE)
    target_include_directories(export_dialog_tests PRIVATE
        ${CMAKE_SOURCE_DIR}/tests/storage ${CMAKE_SOURCE_DIR}/tests/acquisition/stored)
    # Both exports from the real main window and its application object.
    tavimo_add_test(export_main_window_tests
        SOURCES ExportMainWindowTest.cpp WorkbookReader.cpp
        LIBS reports screens_testsupport testfixtures_qt
        XVFB
        COMMA_LOCALE)
    target_include_directories(export_main_window_tests PRIVATE
        ${CMAKE_SOURCE_DIR}/tests/storage ${CMAKE_SOURCE_DIR}/tests/acquisition/stored)
endif()
