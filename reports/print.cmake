# Printed reports: the Qt-free numbers, rows and DIB blocks in reports_core
# (sanitizer builds test them), the pages and printing in reports.
list(APPEND REPORTS_CORE_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/BalanceClassification.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DibBlock.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ProgressTrend.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ReportNumbers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ReportRows.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ReportTable.cpp
)
list(APPEND REPORTS_CORE_LIBS analysis storage)
list(APPEND REPORTS_QT_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/CDibImage.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CPrintCommon.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CReportPage.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CWndPrintResult.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CWndPrintSummaty.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CWndPrintTestResult.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/PrintFromScreens.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ReportPrinting.cpp
)
list(APPEND REPORTS_QT_LIBS acquisition storage analysis)
