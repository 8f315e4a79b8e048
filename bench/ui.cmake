# Ranking histories written straight into a benchmark's own database.
add_library(keyrank_bench_history STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BenchHistory.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchHistory.h)
target_include_directories(keyrank_bench_history PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(keyrank_bench_history PUBLIC keyrank_store PRIVATE keyrank_compile_settings)

# Refreshing the ranking history grid over three years of records.
add_executable(bench_grid_refresh ${CMAKE_CURRENT_LIST_DIR}/bench_grid_refresh.cpp)
target_link_libraries(bench_grid_refresh PRIVATE
    keyrank_ui keyrank_store keyrank_bench_history keyrank_test_database SQLite::SQLite3 Qt6::Test
    keyrank_compile_settings)
