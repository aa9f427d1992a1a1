velmora_add_test(NAME app_display_card_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_card_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/display_card_controller_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/editable_title_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/card_action_bar_test.cpp
  LIBS velmora_app_pages velmora_app_channel_testing velmora_ui_headless NATIVE_ONLY)
