# The card content views: pure helpers, pumped views on the headless backend, and the opening of
# what a card points to against the real storage library.
velmora_add_test(NAME app_card_content_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_content_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/card_launch_test.cpp
  LIBS velmora_app_pages velmora_app_shell velmora_app_channel_testing velmora_ui_headless common
  NATIVE_ONLY)
