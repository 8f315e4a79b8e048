# The ranking run against Google and Baidu stand-ins that answer at once, compared with a bare
# QNetworkAccessManager loop making the same requests.
if(NOT TARGET keyrank_test_support)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_BINARY_DIR}/run_support)
endif()

add_executable(bench_ranking_run
    ${CMAKE_CURRENT_LIST_DIR}/bench_ranking_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstantSearchEngines.cpp ${CMAKE_CURRENT_LIST_DIR}/InstantSearchEngines.h)
target_link_libraries(bench_ranking_run PRIVATE
    keyrank_engine keyrank_test_support Qt6::Network keyrank_compile_settings)
