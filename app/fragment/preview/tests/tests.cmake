# The card preview page over the real storage library and the headless backend.
velmora_add_test(NAME app_preview_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_preview_fragment_test.cpp
  LIBS velmora_app_pages velmora_app_shell velmora_app_channel_testing velmora_ui_headless common
  NATIVE_ONLY)
