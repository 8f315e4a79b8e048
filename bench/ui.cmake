# Refreshing the ranking history grid over three years of records.
add_executable(bench_grid_refresh ${CMAKE_CURRENT_LIST_DIR}/bench_grid_refresh.cpp)
target_link_libraries(bench_grid_refresh PRIVATE
    keyrank_ui keyrank_store keyrank_test_database SQLite::SQLite3 Qt6::Test keyrank_compile_settings)
