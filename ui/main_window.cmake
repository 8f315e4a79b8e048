# The main window and its ranking history grid.
target_sources(keyrank_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.cpp ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.h
    ${CMAKE_CURRENT_LIST_DIR}/EngineLabel.h
    ${CMAKE_CURRENT_LIST_DIR}/FitTextDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/FitTextDelegate.h
    ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/MainWindow.ui
    ${CMAKE_CURRENT_LIST_DIR}/RankAppearance.cpp ${CMAKE_CURRENT_LIST_DIR}/RankAppearance.h
    ${CMAKE_CURRENT_LIST_DIR}/RankingGridAccessible.cpp ${CMAKE_CURRENT_LIST_DIR}/RankingGridAccessible.h
    ${CMAKE_CURRENT_LIST_DIR}/RankingGridAccessibleCell.cpp ${CMAKE_CURRENT_LIST_DIR}/RankingGridAccessibleCell.h
    ${CMAKE_CURRENT_LIST_DIR}/RankingGridCopy.cpp ${CMAKE_CURRENT_LIST_DIR}/RankingGridCopy.h
    ${CMAKE_CURRENT_LIST_DIR}/RankingGridModel.cpp ${CMAKE_CURRENT_LIST_DIR}/RankingGridModel.h
    ${CMAKE_CURRENT_LIST_DIR}/RankingGridPosition.cpp ${CMAKE_CURRENT_LIST_DIR}/RankingGridPosition.h
    ${CMAKE_CURRENT_LIST_DIR}/RankingGridView.cpp ${CMAKE_CURRENT_LIST_DIR}/RankingGridView.h
    ${CMAKE_CURRENT_LIST_DIR}/ScreenFit.cpp ${CMAKE_CURRENT_LIST_DIR}/ScreenFit.h
    ${CMAKE_CURRENT_LIST_DIR}/StartHint.cpp ${CMAKE_CURRENT_LIST_DIR}/StartHint.h
    ${CMAKE_CURRENT_LIST_DIR}/icons/main_window_icons.qrc)
