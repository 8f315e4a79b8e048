# What is done with the ranking history beyond the grid: the charts, the CSV export and keyword
# import, and the file dialogs they ask through.
target_sources(keyrank_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ChartColours.h
    ${CMAKE_CURRENT_LIST_DIR}/FileDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/FileDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/HistoryExportCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/HistoryExportCommand.h
    ${CMAKE_CURRENT_LIST_DIR}/KeywordImportCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/KeywordImportCommand.h
    ${CMAKE_CURRENT_LIST_DIR}/PeriodBox.cpp ${CMAKE_CURRENT_LIST_DIR}/PeriodBox.h
    ${CMAKE_CURRENT_LIST_DIR}/SiteSummaryDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/SiteSummaryDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/TrendChartDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/TrendChartDialog.h)
