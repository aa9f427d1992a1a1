velmora_add_test(NAME app_preference_pages_test SOURCES ${CMAKE_CURRENT_LIST_DIR} /
                 preference_main_test.cpp ${CMAKE_CURRENT_LIST_DIR} /
                 preference_sync_test.cpp LIBS velmora_app_pages velmora_app_channel_testing
                     velmora_ui_headless NATIVE_ONLY)
