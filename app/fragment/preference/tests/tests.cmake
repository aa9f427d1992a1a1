velmora_add_test(NAME app_preference_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preference_main_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/preference_sync_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/preference_content_test.cpp
  LIBS velmora_app_pages velmora_app_channel_testing velmora_ui_headless NATIVE_ONLY)

if(TARGET common)
  # The last sync time as the storage library keeps it, in a real database.
  velmora_add_test(NAME app_preference_sync_time_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/preference_sync_time_test.cpp
    LIBS velmora_app_pages velmora_app_channel_testing velmora_ui_headless common NATIVE_ONLY)
endif()
