# Browser mode against plain HTTP on the same local result pages: page rate and memory.
add_executable(bench_browser_fetch ${CMAKE_CURRENT_LIST_DIR}/bench_browser_fetch.cpp)
target_link_libraries(bench_browser_fetch PRIVATE keyrank_bench_support keyrank_browser keyrank_compile_settings)
