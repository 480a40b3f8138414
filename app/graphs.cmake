# The live and the offline graphs (part of the `app` library).
set(APP_GRAPH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CWndGraphLive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndGraphLiveTrace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndGraphOffline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndGraphOfflineBars.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndGraphOfflineLabels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndGraphOfflineTraces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphDrawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphGlyphs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphMath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ValueLabelForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndGraphLive.h
    ${CMAKE_CURRENT_LIST_DIR}/GraphTiming.h
)
