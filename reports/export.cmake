# Exports: the statistics workbook over every client and one stored test as a
# workbook or an ASCII file. The writers and what goes where are Qt-free; the
# dialogs are Qt.
list(APPEND REPORTS_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CopyTextToBuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExcelDispatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportFileName.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportRow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResultsExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestExport.cpp
)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
list(APPEND REPORTS_CORE_LIBS acquisition storage PkgConfig::XLSXWRITER)
list(APPEND REPORTS_QT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CDlgExportResults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDlgExportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogUnits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportDialogParts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportDialogs.cpp
)
