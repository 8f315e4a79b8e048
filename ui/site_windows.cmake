# The site windows (add, manage, select), their shared site list and the keyword commands.
target_sources(keyrank_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AddSiteWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/AddSiteWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/AddSiteWindow.ui
    ${CMAKE_CURRENT_LIST_DIR}/KeywordCommands.cpp ${CMAKE_CURRENT_LIST_DIR}/KeywordCommands.h
    ${CMAKE_CURRENT_LIST_DIR}/KeywordLines.cpp ${CMAKE_CURRENT_LIST_DIR}/KeywordLines.h
    ${CMAKE_CURRENT_LIST_DIR}/ManageSitesWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/ManageSitesWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/ManageSitesWindow.ui
    ${CMAKE_CURRENT_LIST_DIR}/ResizeAnchors.cpp ${CMAKE_CURRENT_LIST_DIR}/ResizeAnchors.h
    ${CMAKE_CURRENT_LIST_DIR}/SelectSiteWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/SelectSiteWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/SelectSiteWindow.ui
    ${CMAKE_CURRENT_LIST_DIR}/SiteListView.cpp ${CMAKE_CURRENT_LIST_DIR}/SiteListView.h
    ${CMAKE_CURRENT_LIST_DIR}/SiteSettingsDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/SiteSettingsDialog.h)
