# What is done with the ranking history beyond the grid: the charts.
target_sources(keyrank_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ChartColours.h
    ${CMAKE_CURRENT_LIST_DIR}/PeriodBox.cpp ${CMAKE_CURRENT_LIST_DIR}/PeriodBox.h
    ${CMAKE_CURRENT_LIST_DIR}/SiteSummaryDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/SiteSummaryDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/TrendChartDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/TrendChartDialog.h)
