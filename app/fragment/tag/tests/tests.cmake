velmora_add_test(NAME app_tag_row_edits_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tag_row_edits_test.cpp
  LIBS velmora_app_pages)

if(TARGET common)
  velmora_add_test(NAME app_tag_list_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tag_list_fragment_test.cpp
    LIBS velmora_app_pages velmora_app_channel_testing velmora_ui_headless common NATIVE_ONLY)
endif()
