# Fails when any C++ source uses the SIGNAL()/SLOT() macros.
file(GLOB_RECURSE sources
    ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h
    ${SOURCE_DIR}/store/*.cpp ${SOURCE_DIR}/store/*.h
    ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/engine/*.h
    ${SOURCE_DIR}/ui/*.cpp ${SOURCE_DIR}/ui/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
set(offenders "")
foreach(file IN LISTS sources)
    file(STRINGS ${file} hits REGEX "(^|[^A-Za-z_])(SIGNAL|SLOT)[ \t]*\\(")
    if(hits)
        list(APPEND offenders ${file})
    endif()
endforeach()
if(offenders)
    message(FATAL_ERROR "string-based connect in: ${offenders}")
endif()
message(STATUS "source rules: ${CMAKE_MATCH_COUNT} ok")
