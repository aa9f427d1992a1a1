velmora_add_test(NAME app_create_card_fragment_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/create_card_fragment_test.cpp
  LIBS velmora_app_shell velmora_app_pages velmora_app_channel_testing velmora_ui_headless common
  NATIVE_ONLY)
