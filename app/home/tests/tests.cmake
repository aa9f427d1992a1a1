if(TARGET common)
  velmora_add_test(NAME app_home_page_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/home_page_test.cpp
    LIBS velmora_app_pages velmora_app_shell velmora_app_channel_testing velmora_ui_headless common
    NATIVE_ONLY)
endif()
