# Exchange files: the record stream, its working file, volumes and import.
list(APPEND REPORTS_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Windows1252.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeEncoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeItems.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeDecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeFileReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeImport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkingFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VolumePacker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StreamPacker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDataExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CExportImport.cpp
)
list(APPEND REPORTS_CORE_LIBS storage ZLIB::ZLIB Threads::Threads)
