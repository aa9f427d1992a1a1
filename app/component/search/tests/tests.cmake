velmora_add_test(NAME app_search_input_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_input_test.cpp
  LIBS velmora_app_pages velmora_app_shell velmora_ui_headless NATIVE_ONLY)
