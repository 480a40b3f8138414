# Mail: files handed to the desktop's mail program.
list(APPEND REPORTS_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/CSendEmail.cpp)
