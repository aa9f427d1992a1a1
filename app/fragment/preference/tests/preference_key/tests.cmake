velmora_add_test(NAME app_preference_key_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preference_key_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/preference_key_pattern_test.cpp
  LIBS velmora_app_pages velmora_app_channel_testing velmora_ui_headless NATIVE_ONLY)
