velmora_add_test(NAME app_access_key_input_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/access_key_input_test.cpp
  LIBS velmora_app_pages velmora_ui_headless NATIVE_ONLY)
