# Search engine benchmarks. The result pages come from the test fixtures' fake engines.
if(NOT TARGET keyrank_test_support)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_BINARY_DIR}/support)
endif()

add_executable(bench_link_extraction ${CMAKE_CURRENT_LIST_DIR}/bench_link_extraction.cpp)
target_link_libraries(bench_link_extraction PRIVATE keyrank_engine keyrank_test_support keyrank_compile_settings)
