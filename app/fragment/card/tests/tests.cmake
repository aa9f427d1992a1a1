if(TARGET common)
  # The list against the real storage library and the in-process host.
  velmora_add_test(NAME app_card_list_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_list_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/card_action_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/card_list_paging_test.cpp
    LIBS velmora_app_pages velmora_app_shell velmora_app_channel_testing velmora_ui_headless common
    NATIVE_ONLY)
endif()
