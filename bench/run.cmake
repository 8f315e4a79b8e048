# The ranking run against Google and Baidu stand-ins that answer at once, compared with a bare
# QNetworkAccessManager loop making the same requests.
if(NOT TARGET keyrank_test_support)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_BINARY_DIR}/run_support)
endif()

add_library(keyrank_bench_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/InstantSearchEngines.cpp ${CMAKE_CURRENT_LIST_DIR}/InstantSearchEngines.h
    ${CMAKE_CURRENT_LIST_DIR}/ProcessMemory.cpp ${CMAKE_CURRENT_LIST_DIR}/ProcessMemory.h
    ${CMAKE_CURRENT_LIST_DIR}/ThreadCpuTime.cpp ${CMAKE_CURRENT_LIST_DIR}/ThreadCpuTime.h)
target_include_directories(keyrank_bench_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(keyrank_bench_support
    PUBLIC keyrank_engine keyrank_test_support Qt6::Network
    PRIVATE keyrank_compile_settings)

add_executable(bench_ranking_run ${CMAKE_CURRENT_LIST_DIR}/bench_ranking_run.cpp)
target_link_libraries(bench_ranking_run PRIVATE keyrank_bench_support keyrank_compile_settings)

# A 5,000-keyword run in the progress window: peak memory and the longest stall of the UI thread.
add_executable(bench_long_run ${CMAKE_CURRENT_LIST_DIR}/bench_long_run.cpp)
target_link_libraries(bench_long_run PRIVATE keyrank_bench_support keyrank_ui keyrank_compile_settings)

# A paced run of 200 keywords on two engines against local engines with latency and 100 KB pages,
# next to the pauses the profiles require.
if(NOT TARGET keyrank_page_fixtures)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/engine/fixtures ${CMAKE_CURRENT_BINARY_DIR}/paced_fixtures)
endif()
add_executable(bench_paced_run ${CMAKE_CURRENT_LIST_DIR}/bench_paced_run.cpp)
target_link_libraries(bench_paced_run PRIVATE
    keyrank_bench_support keyrank_page_fixtures Qt6::Network keyrank_compile_settings)
