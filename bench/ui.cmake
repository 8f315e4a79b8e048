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

# From exec to the main window on screen, against a bare Qt Widgets window. The benchmark starts
# both as programs of their own (named without "bench_", so scripts/bench does not run them):
# startup_probe_keyrank does what keyrank's main() does.
add_executable(startup_probe_bare ${CMAKE_CURRENT_LIST_DIR}/startup_probe_bare.cpp)
target_link_libraries(startup_probe_bare PRIVATE Qt6::Widgets keyrank_compile_settings)
add_executable(startup_probe_widgets ${CMAKE_CURRENT_LIST_DIR}/startup_probe_widgets.cpp)
target_link_libraries(startup_probe_widgets PRIVATE Qt6::Widgets Qt6::Gui keyrank_compile_settings)
add_executable(startup_probe_keyrank ${CMAKE_CURRENT_LIST_DIR}/startup_probe_keyrank.cpp)
target_link_libraries(startup_probe_keyrank PRIVATE keyrank_app keyrank_compile_settings)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE
    keyrank_ui keyrank_store keyrank_bench_history keyrank_test_database keyrank_compile_settings)
add_dependencies(bench_startup startup_probe_bare startup_probe_widgets startup_probe_keyrank)
