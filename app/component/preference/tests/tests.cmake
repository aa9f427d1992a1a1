velmora_add_test(NAME app_preference_item_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preference_item_test.cpp
  LIBS velmora_app_pages velmora_ui_headless NATIVE_ONLY)
