# Search engine benchmarks. The result pages come from the test fixtures' fake engines.
if(NOT TARGET keyrank_test_support)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_BINARY_DIR}/support)
endif()

add_executable(bench_link_extraction ${CMAKE_CURRENT_LIST_DIR}/bench_link_extraction.cpp)
target_link_libraries(bench_link_extraction PRIVATE keyrank_engine keyrank_test_support keyrank_compile_settings)

# Profile-driven reading of today's result pages, next to libxml2 parsing them alone.
if(NOT TARGET keyrank_page_fixtures)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/engine/fixtures ${CMAKE_CURRENT_BINARY_DIR}/page_fixtures)
endif()
add_executable(bench_profile_extraction ${CMAKE_CURRENT_LIST_DIR}/bench_profile_extraction.cpp)
target_link_libraries(bench_profile_extraction PRIVATE
    keyrank_engine keyrank_page_fixtures LibXml2::LibXml2 keyrank_compile_settings)
