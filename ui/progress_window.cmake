# The dialog a ranking run lives in.
target_sources(keyrank_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ProgressWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgressWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/ProgressWindow.ui
    ${CMAKE_CURRENT_LIST_DIR}/OutcomeText.cpp ${CMAKE_CURRENT_LIST_DIR}/OutcomeText.h
    ${CMAKE_CURRENT_LIST_DIR}/BrowserModule.h ${CMAKE_CURRENT_LIST_DIR}/BrowserOptions.h)
